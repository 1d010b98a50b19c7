// Where ToneDesk and the converter read the user's contacts and categories:
// the category database "\Categories Database" through the object store's
// calls, and the contacts folder of the contacts store through its
// application object (COM, initialised by the caller).
//
// Functions: ForEachDatabaseCategory, ForEachStoreContact
#pragma once
#include <windows.h>

#include <functional>

#include "pimstore.h"

namespace ringfiles {

// Calls add with the name of every record of the category database, in record
// order; records without a name are passed over. 0 when there is no database
// or its size cannot be had.
int ForEachDatabaseCategory(const std::function<void(const wchar_t* name)>& add);

// Calls visit with every contact of the contacts folder, in item order (the
// contact is released after the call). The first failing call of the store
// (creation, logon, folder, items, count, an item, its contact interface)
// ends the walk; what was obtained is released. 1 when every item was seen.
int ForEachStoreContact(const std::function<void(pimstore::IContact* contact)>& visit);

}  // namespace ringfiles
