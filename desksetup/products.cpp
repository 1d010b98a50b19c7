/*
 * Supplies the start values of the product table, which the wizard copies into an array of its
 * own.
 */
#include "products.h"

#include "resource.h"

namespace desksetup {

// The order matters: kRemoteProduct expects the remote product at index 0, and check box ids and
// positions follow the index. Password's files are named Gardo.
const CProduct kInitialProducts[kProductCount] = {
    {nullptr, 1, "Remote", "Remote", IDB_REMOTE, nullptr,
     " View your Pocket PC from your desktop and control it by using keyboard "
     "and mouse "},
    {nullptr, 1, "Plexa", "Plexa", IDB_PLEXA, nullptr,
     " Allows to use Multiple Today Screens & Arrange Today Items. Easy to "
     "switch Today Screen."},
    {nullptr, 1, "Rousa", "Rousa", IDB_ROUSA, nullptr, " Handy and Fancy Alarm Clock."},
    {nullptr, 1, "Password", "Gardo", IDB_PASSWORD, nullptr,
     " Enhance your password screen with picture viewer and XP-Style TurnOff."},
    {nullptr, 0, "Callora", "Callora", IDB_CALLORA, nullptr,
     " Set different ring tone for each person or contact category."},
};

}  // namespace desksetup
