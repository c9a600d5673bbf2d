#pragma once
// The person list of a batch import: read from a folder of tagged face images
// ("[N]name[G]group[CT]card type[CN]card number[ID1]..[ID2]..[EMAIL]...jpg") or from a
// text list of quoted fields, one photo per line. Runs on the import tool's worker
// thread; its dialogs and its message box have no parent window.
#include "afx.h"
#include "afxcoll.h"
#include "afxtempl.h"
#include "CardEncode.h"

// One person with all of its photos.
struct strUserTable {
  CString strName;          // rows are keyed by it (exact, case-sensitive); the import
                            // refuses an empty one as a blank field
  int nGroup;               // 0 in a new row
  CStringArray arrPhotos;   // file names relative to the list's folder, in the order found
  CString strID1;
  CString strID2;
  CString strEmail;
  int nCardType;            // id in the card-type table; 0 when none
  CString strCardNo;        // at most 31 characters
  int bCardError;           // 1: the card data is wrong, the person is not imported

  strUserTable();
  ~strUserTable();
  strUserTable(const strUserTable&) = delete;
  strUserTable& operator=(const strUserTable&) = delete;
};

// Status of CUserTableList::Load.
enum {
  USERTABLE_OK = 0,          // rows read, the user confirmed
  USERTABLE_DECLINED = 2,    // No to the confirmation
  USERTABLE_CANCELLED = 3,   // folder or file dialog cancelled
  USERTABLE_LIST_FAILED = 4, // the image folder could not be listed
  USERTABLE_EMPTY = 5,       // the source gave no row
  USERTABLE_NOTHING = 6,     // nothing read
};

// The value of a tag such as u"[N]" in a file name: the text after the tag's "]" up to
// the next "[", or for the last tag up to the last "." of the name. Empty when absent.
CString GetTagValue(const CString& strFileName, const CString& strTag);

class CUserTableList {
 public:
  CUserTableList();
  ~CUserTableList();
  CUserTableList(const CUserTableList&) = delete;
  CUserTableList& operator=(const CUserTableList&) = delete;

  // Asks for an image folder (bImages) or a text list and reads it. TRUE for status 0.
  BOOL Load(BOOL bImages, int* pStatus);
  void ScanImageFolder(CString strFolder, int* pStatus);
  void ReadTextList(CString strPath, int* pStatus);
  // Yes/No on the number of rows; FALSE only for No.
  BOOL ConfirmImport();
  // The card types of "CardType.ini" in the module folder, through CardEncode.
  void LoadCardTypes();
  void FreeCardTypes();
  // TRUE when the card number text fits the card type's layout.
  BOOL CheckCardNumber(int nCardType, CString strCardNo);
  void RemoveAllRows();

  CList<strUserTable*, strUserTable*> m_lstRows;  // owned
  CString m_strFolder;                            // the photo names are relative to it
  strCardTypeData* m_pCardTypes = nullptr;        // only while a source is read
  int m_nCardTypeCount = 0;

 private:
  strUserTable* FindRow(const CString& strName);
  // The id of the card type of that name; -1 when there is none.
  int FindCardType(const CString& strName) const;
  // A photo name of a text list that stays inside the list's folder.
  static BOOL IsPhotoInFolder(const CString& strFolder, const CString& strPhoto);
  void Finish(int* pStatus);
};
