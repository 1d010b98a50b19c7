// pimstore.dll: the contacts store's COM server (pimstore.h).
#include "pimstore.h"

#include <new>
#include <string>
#include <vector>

#include "vcard.h"

namespace pimstore {

namespace {

// Largest store file read.
constexpr DWORD kMaxStoreBytes = 4u << 20;
// Object identifiers of contacts without a UID: this plus their position.
constexpr long kFirstGeneratedOid = 0x00100000;

// Live COM objects and server locks across the module. DllCanUnloadNow reads both, and clients may
// work on several threads, so they change only through interlocked calls.
LONG g_objects = 0;
LONG g_locks = 0;

std::wstring Wide(const std::string& utf8) {
  // MultiByteToWideChar treats a length of zero as an error, so empty text is answered before the
  // call.
  if (utf8.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

// Empty text becomes an empty BSTR, not a null one. A contact without a mobile number therefore
// gives S_OK and "", and null is left to mean out of memory. The caller owns the string.
HRESULT ToBstr(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A contact as the store hands it out.
struct Contact {
  std::wstring name;
  // The card's UID, or a generated number when the card has none.
  long oid;
  std::wstring categories;
  // Indexed by the phone slot constants such as kMobilePhone; a slot the card does not fill stays
  // empty.
  std::wstring phones[kPhoneSlots];
};

// The store's contacts, read from the store file; none when it is missing.
std::vector<Contact> ReadStore() {
  std::vector<Contact> contacts;
  HANDLE f = CreateFileW(kContactsStore, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return contacts;
  std::string bytes;
  const DWORD size = GetFileSize(f, nullptr);
  DWORD got = 0;
  // An empty or oversized file is not read, and a partial read is discarded whole, so half a store
  // is not taken for all of it.
  if (size != INVALID_FILE_SIZE && size > 0 && size <= kMaxStoreBytes) {
    bytes.resize(size);
    if (!ReadFile(f, &bytes[0], size, &got, nullptr) || got != size) bytes.clear();
  }
  CloseHandle(f);
  std::vector<VCardContact> cards;
  ParseVCards(bytes.data(), bytes.size(), &cards);
  for (size_t i = 0; i < cards.size(); ++i) {
    Contact c;
    c.name = Wide(cards[i].name);
    // A uid of 0 stands for none. The third card in the file then gets 0x00100000 + 2 =
    // 0x00100002. Such a number depends on the card's place, so it can change when the store is
    // loaded again in another order.
    c.oid = cards[i].uid ? cards[i].uid : kFirstGeneratedOid + static_cast<long>(i);
    c.categories = Wide(cards[i].categories);
    for (int s = 0; s < kPhoneSlots; ++s) c.phones[s] = Wide(cards[i].phones[s]);
    contacts.push_back(c);
  }
  return contacts;
}

// Reference counting shared by the store's objects.
template <typename Interface>
class CComObject : public Interface {
 public:
  // Constructor and destructor keep g_objects equal to the number of live objects, which holds the
  // DLL in memory while a client still has one. Copying is forbidden because a copy would take
  // over the reference count as well.
  CComObject() { InterlockedIncrement(&g_objects); }
  virtual ~CComObject() { InterlockedDecrement(&g_objects); }
  CComObject(const CComObject&) = delete;
  CComObject& operator=(const CComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || IsOwnInterface(iid)) {
      *out = static_cast<Interface*>(this);
      // The pointer handed out is a reference of its own, which the client must release.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because refs_ no longer exists once the object has deleted
    // itself.
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return n;
  }

 protected:
  // True for the interface this object answers besides IUnknown.
  virtual bool IsOwnInterface(REFIID iid) const = 0;

 private:
  // A new object starts with its creator's reference. Methods that return a new object pass that
  // reference to the caller and so do not call AddRef.
  LONG refs_ = 1;
};

class CContact : public CComObject<IContact> {
 public:
  // Holds its own copy of the contact, so it stays valid after the collection it came from is
  // released.
  explicit CContact(const Contact& c) : c_(c) {}
  HRESULT STDMETHODCALLTYPE get_FileAs(BSTR* name) override { return ToBstr(c_.name, name); }
  HRESULT STDMETHODCALLTYPE get_Oid(long* oid) override {
    if (!oid) return E_POINTER;
    *oid = c_.oid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Categories(BSTR* categories) override { return ToBstr(c_.categories, categories); }
  // The telephone getters differ only in the slot they read. ToBstr does the null check and the
  // allocation for them all.
  HRESULT STDMETHODCALLTYPE get_MobileTelephoneNumber(BSTR* n) override { return ToBstr(c_.phones[kMobilePhone], n); }
  HRESULT STDMETHODCALLTYPE get_HomeTelephoneNumber(BSTR* n) override { return ToBstr(c_.phones[kHomePhone], n); }
  HRESULT STDMETHODCALLTYPE get_BusinessTelephoneNumber(BSTR* n) override { return ToBstr(c_.phones[kBusinessPhone], n); }
  HRESULT STDMETHODCALLTYPE get_Home2TelephoneNumber(BSTR* n) override { return ToBstr(c_.phones[kHome2Phone], n); }
  HRESULT STDMETHODCALLTYPE get_Business2TelephoneNumber(BSTR* n) override { return ToBstr(c_.phones[kBusiness2Phone], n); }
  HRESULT STDMETHODCALLTYPE get_CarTelephoneNumber(BSTR* n) override { return ToBstr(c_.phones[kCarPhone], n); }

 protected:
  bool IsOwnInterface(REFIID iid) const override { return iid == IID_IContact; }

 private:
  Contact c_;
};

class CItems : public CComObject<IPOutlookItemCollection> {
 public:
  explicit CItems(std::vector<Contact> contacts) : contacts_(std::move(contacts)) {}
  HRESULT STDMETHODCALLTYPE get_Count(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(contacts_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Item(int index, IUnknown** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Index 1 is contacts_[0]. With three contacts 1 to 3 are accepted, while 0, negative numbers
    // and 4 give E_INVALIDARG and a null item.
    if (index < 1 || static_cast<size_t>(index) > contacts_.size()) return E_INVALIDARG;
    // Each call makes a new object, so asking twice for one index gives two pointers. The client
    // gets it as IUnknown and queries it for IID_IContact.
    CContact* c = new (std::nothrow) CContact(contacts_[index - 1]);
    if (!c) return E_OUTOFMEMORY;
    *item = c;
    return S_OK;
  }

 protected:
  // QueryInterface answers only IUnknown here; clients get the typed pointer from get_Items.
  bool IsOwnInterface(REFIID) const override { return false; }

 private:
  std::vector<Contact> contacts_;
};

class CFolder : public CComObject<IFolder> {
 public:
  HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** items) override {
    if (!items) return E_POINTER;
    // Each collection is a snapshot of the store when it was asked for.
    *items = new (std::nothrow) CItems(ReadStore());
    // A missing or unreadable store still gives S_OK, with a collection whose count is 0.
    return *items ? S_OK : E_OUTOFMEMORY;
  }

 protected:
  bool IsOwnInterface(REFIID) const override { return false; }
};

class CApplication : public CComObject<IPOutlookApp> {
 public:
  // The window handle is ignored and logging on cannot fail. The flag is checked only in
  // GetDefaultFolder, so folders and items handed out earlier go on working after Logoff.
  HRESULT STDMETHODCALLTYPE Logon(long) override {
    loggedOn_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Logoff() override {
    loggedOn_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDefaultFolder(int folder, IFolder** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    // Checked before the folder number, so a wrong number before Logon gives E_UNEXPECTED, not
    // E_INVALIDARG.
    if (!loggedOn_) return E_UNEXPECTED;
    if (folder != kFolderContacts) return E_INVALIDARG;
    *result = new (std::nothrow) CFolder;
    return *result ? S_OK : E_OUTOFMEMORY;
  }

 protected:
  bool IsOwnInterface(REFIID iid) const override { return iid == IID_IPOutlookApp; }

 private:
  bool loggedOn_ = false;
};

// Does not build on CComObject: the one factory is a static object, so it must not delete itself,
// and counting it in g_objects would keep the DLL from ever unloading.
class CFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is static; its count is the module's.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // Fixed numbers, as no count is kept. They only tell the client that the object is still alive.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    CApplication* app = new (std::nothrow) CApplication;
    if (!app) return E_OUTOFMEMORY;
    const HRESULT hr = app->QueryInterface(iid, out);
    // The new object starts at 1 and a successful query makes it 2, so this leaves the client's
    // single reference. When the interface is refused, the count drops to 0 and the object is
    // deleted here.
    app->Release();
    return hr;
  }
  // Lets a client keep the DLL loaded while it holds no object. Each lock needs its own unlock.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      InterlockedIncrement(&g_locks);
    else
      InterlockedDecrement(&g_locks);
    return S_OK;
  }
};

CFactory g_factory;

}  // namespace

}  // namespace pimstore

extern "C" {

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != pimstore::CLSID_Application) return CLASS_E_CLASSNOTAVAILABLE;
  // An interface other than IUnknown or IClassFactory is refused here with E_NOINTERFACE.
  return pimstore::g_factory.QueryInterface(iid, out);
}

HRESULT WINAPI DllCanUnloadNow() {
  // A held factory pointer does not count; only live objects and LockServer keep the DLL loaded.
  return pimstore::g_objects == 0 && pimstore::g_locks == 0 ? S_OK : S_FALSE;
}

}  // extern "C"
