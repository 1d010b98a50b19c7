// The contacts store of the device, as its clients (ToneDesk, the converter)
// reach it: an in-process COM server (pimstore.dll, registered in the device
// registry) with the application object, the contacts folder, its item
// collection and the contact. The contacts live as vCard text in the store
// file kContactsStore; pimload.exe loads a person's vCard file into it.
//
// Names in this file:
//   CLSID_Application, IID_IPOutlookApp, IID_IContact, kFolderContacts
//   IPOutlookApp, IFolder, IPOutlookItemCollection, IContact
//   kContactsStore, kCategoriesDatabase, kCategoryNameProp
#pragma once
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

namespace pimstore {

// {05058F23-20BE-11D2-8F18-0000F87A4335}
constexpr CLSID CLSID_Application = {0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// {05058F22-20BE-11D2-8F18-0000F87A4335}
constexpr IID IID_IPOutlookApp = {0x05058F22, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// {7F804E40-2010-11D2-8F18-0000F87A4335}
constexpr IID IID_IContact = {0x7F804E40, 0x2010, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};

// GetDefaultFolder: the contacts folder.
constexpr int kFolderContacts = 10;

// The store file, a device path, and the category database the store's
// categories are kept in, with the property that holds a category's name.
constexpr wchar_t kContactsStore[] = L"\\pim.vcf";
constexpr wchar_t kCategoriesDatabase[] = L"\\Categories Database";
constexpr DWORD kCategoryNameProp = 0x4001001F;

struct IFolder;
struct IPOutlookItemCollection;

// The application object: log on, then ask for a folder.
struct IPOutlookApp : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Logon(long hwnd) = 0;
  virtual HRESULT STDMETHODCALLTYPE Logoff() = 0;
  // Only kFolderContacts exists; E_UNEXPECTED before Logon.
  virtual HRESULT STDMETHODCALLTYPE GetDefaultFolder(int folder, IFolder** result) = 0;
};

struct IFolder : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** items) = 0;
};

// Items count from 1.
struct IPOutlookItemCollection : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Count(int* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Item(int index, IUnknown** item) = 0;
};

// One contact; texts come as BSTRs the caller frees (SysFreeString).
struct IContact : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_FileAs(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Oid(long* oid) = 0;
  // Category names separated by a comma and a blank.
  virtual HRESULT STDMETHODCALLTYPE get_Categories(BSTR* categories) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MobileTelephoneNumber(BSTR* number) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HomeTelephoneNumber(BSTR* number) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BusinessTelephoneNumber(BSTR* number) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Home2TelephoneNumber(BSTR* number) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Business2TelephoneNumber(BSTR* number) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CarTelephoneNumber(BSTR* number) = 0;
};

}  // namespace pimstore
