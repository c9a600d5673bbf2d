#pragma once
// Masked edit: a mask of input positions ('#' a decimal digit, 'B' a hexadecimal digit)
// and literals (every other character). The window text always shows the whole mask:
// literals as they stand, filled positions with their character and unfilled ones with
// the prompt symbol. Without a mask the control is a plain edit.
#include <string>
#include <vector>

#include "afxwin.h"

// The mask and its filled positions, without a window.
class CMaskedText {
 public:
  void SetMask(const std::u16string& mask);
  const std::u16string& Mask() const { return m_mask; }
  void SetPrompt(char16_t prompt) { m_prompt = prompt; }
  char16_t Prompt() const { return m_prompt; }
  void SetInsertMode(bool insert) { m_insert = insert; }
  bool InsertMode() const { return m_insert; }

  int Length() const { return static_cast<int>(m_mask.size()); }
  bool IsInput(int pos) const;
  static bool Accepts(char16_t maskChar, char16_t ch);
  // The text with literals and prompts.
  std::u16string Text() const;
  // The characters of the input positions, prompts for unfilled ones.
  std::u16string InputData() const;
  bool IsEmpty() const;
  bool IsFilled(int pos) const { return IsInput(pos) && m_values[static_cast<size_t>(pos)] != 0; }
  bool IsFull() const;
  int FirstInput(int from) const;   // first input position >= from, -1 when none
  int PrevInput(int before) const;  // last input position < before, -1 when none
  int LastInput() const;

  // Typing ch at the caret, replacing the selection [selStart, selEnd) when it is not
  // empty. Returns false (nothing changed) when the character fits no position; on
  // success *caret is the caret after the character and *filled the position written
  // (-1 when the character only stepped over a literal).
  bool Type(char16_t ch, int selStart, int selEnd, int* caret, int* filled);
  // Backspace and Delete; the new caret.
  int Backspace(int selStart, int selEnd);
  int Delete(int selStart, int selEnd);
  // Clears the input positions of [from, to) (insert mode: closes the gap).
  void ClearRange(int from, int to);
  // Takes a text: a text of the mask's length whose literals line up is read position
  // by position; any other text is read as a run of input characters (literals of the
  // mask met in it are stepped over). Characters that fit no position are dropped.
  void SetText(const std::u16string& text);
  // Writes input characters from an input position on; prompts clear positions when allowed.
  bool SetInputData(const std::u16string& data, int beginPos, bool allowPrompt);
  void Clear();

 private:
  bool ShiftRight(int from);  // insert mode: opens position from; false when no room
  void ShiftLeft(int from);   // insert mode: closes position from

  std::u16string m_mask;
  std::vector<char16_t> m_values;  // per position; 0 = unfilled (or a literal)
  char16_t m_prompt = u' ';
  bool m_insert = true;
};

class COXMaskedEdit : public CEdit {
  DECLARE_DYNAMIC(COXMaskedEdit)
 public:
  explicit COXMaskedEdit(LPCTSTR mask = u"");
  ~COXMaskedEdit() override;

  void SetMask(LPCTSTR mask);
  CString GetMask() const;
  void SetPromptSymbol(TCHAR prompt);
  TCHAR GetPromptSymbol() const { return m_data.Prompt(); }
  void SetInsertMode(BOOL insert) { m_data.SetInsertMode(insert != FALSE); }
  BOOL GetInsertMode() const { return m_data.InsertMode() ? TRUE : FALSE; }
  // Moves the focus to the next control once the last input position is filled.
  void SetAutoTab(BOOL autoTab) { m_bAutoTab = autoTab; }
  BOOL GetAutoTab() const { return m_bAutoTab; }

  CString GetInputData() const;
  BOOL SetInputData(LPCTSTR data, int beginPos = 0, BOOL allowPrompt = TRUE);
  void EmptyData(BOOL onlyInput = FALSE);
  BOOL IsInputEmpty() const { return m_data.IsEmpty() ? TRUE : FALSE; }
  // The text as the window shows it: literals and prompts included.
  CString GetMaskedText() const;

  const CMaskedText& Data() const { return m_data; }

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnKeyDown(UINT vk, UINT repeat, UINT flags);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnChangeReflect();
  DECLARE_MESSAGE_MAP()

 private:
  void Refresh(int caret);
  void CurrentSel(int* start, int* end) const;
  void AutoTab();

  CMaskedText m_data;
  BOOL m_bAutoTab = FALSE;
  bool m_settingText = false;
};
