/*
 * Walks the category database and the contacts store, handing each entry to a callback. Both
 * functions return 0 when the source cannot be opened, but entries passed on before a later
 * failure stay with the caller. COM must already be initialized on the calling thread for the
 * contacts walk.
 */
#include "pim_sources.h"

#include "object_store.h"

namespace ringfiles {

int ForEachDatabaseCategory(const std::function<void(const wchar_t* name)>& add) {
  CEOID oid = 0;
  HANDLE db = CeOpenDatabase(&oid, pimstore::kCategoriesDatabase, 0, 0, nullptr);
  if (db == INVALID_HANDLE_VALUE) return 0;
  CEOIDINFO info;
  const int described = CeOidGetInfo(oid, &info) ? 1 : 0;
  for (DWORD i = 0; described && i < info.infDatabase.wNumRecords; ++i) {
    if (!CeSeekDatabase(db, CEDB_SEEK_BEGINNING, i, nullptr)) break;
    WORD count = 1;
    CEPROPID prop = pimstore::kCategoryNameProp;
    // A null buffer with CEDB_ALLOWREALLOC makes the call allocate one, which is freed in each
    // round; the name is therefore valid only during the callback.
    BYTE* buffer = nullptr;
    DWORD size = 0;
    if (CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, &prop, &buffer, &size) && buffer) {
      const CEPROPVAL* v = reinterpret_cast<const CEPROPVAL*>(buffer);
      if (!(v->wFlags & CEDB_PROPNOTFOUND) && TypeFromPropId(v->propid) == CEVT_LPWSTR && v->val.lpwstr)
        add(v->val.lpwstr);
    }
    if (buffer) LocalFree(buffer);
  }
  CloseHandle(db);
  return described;
}

int ForEachStoreContact(const std::function<void(pimstore::IContact* contact)>& visit) {
  pimstore::IPOutlookApp* app = nullptr;
  if (FAILED(CoCreateInstance(pimstore::CLSID_Application, nullptr, CLSCTX_INPROC_SERVER,
                              pimstore::IID_IPOutlookApp, reinterpret_cast<void**>(&app))) ||
      !app)
    return 0;
  pimstore::IFolder* folder = nullptr;
  pimstore::IPOutlookItemCollection* items = nullptr;
  int count = 0;
  int complete = 0;
  const bool loggedOn = SUCCEEDED(app->Logon(0));
  if (loggedOn && SUCCEEDED(app->GetDefaultFolder(pimstore::kFolderContacts, &folder)) && folder &&
      SUCCEEDED(folder->get_Items(&items)) && items && SUCCEEDED(items->get_Count(&count))) {
    // The collection counts from 1, so the last item is number count.
    int i = 1;
    for (; i <= count; ++i) {
      IUnknown* item = nullptr;
      if (FAILED(items->Item(i, &item)) || !item) break;
      pimstore::IContact* contact = nullptr;
      const bool isContact =
          SUCCEEDED(item->QueryInterface(pimstore::IID_IContact, reinterpret_cast<void**>(&contact))) && contact;
      if (isContact) {
        // The visitor borrows the contact, which is released right after the call.
        visit(contact);
        contact->Release();
      }
      item->Release();
      if (!isContact) break;
    }
    // Only a walk past the last item is complete; an empty folder qualifies, since 1 is already
    // greater than 0.
    complete = i > count ? 1 : 0;
  }
  if (items) items->Release();
  if (folder) folder->Release();
  if (loggedOn) app->Logoff();
  app->Release();
  return complete;
}

}  // namespace ringfiles
