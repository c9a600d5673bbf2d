// Masked edit: the mask engine and the edit control on it.
#include "OXMaskedEdit.h"

// ---------------------------------------------------------------- CMaskedText
static bool IsMaskChar(char16_t c) { return c == u'#' || c == u'B'; }

// m_values runs parallel to the mask, with one slot per mask character, literals included. 0 means
// unfilled, and only the slots of input positions are ever written. A new mask drops all typed
// characters.
void CMaskedText::SetMask(const std::u16string& mask) {
  m_mask = mask;
  m_values.assign(mask.size(), 0);
}

// The range check is part of the answer: positions outside the mask count as not input, so callers
// may pass them.
bool CMaskedText::IsInput(int pos) const {
  return pos >= 0 && pos < Length() && IsMaskChar(m_mask[static_cast<size_t>(pos)]);
}

// '#' takes decimal digits, 'B' takes hexadecimal digits in either case; any other mask character
// accepts nothing. The character is stored as typed, without changing its case.
bool CMaskedText::Accepts(char16_t maskChar, char16_t ch) {
  if (ch >= u'0' && ch <= u'9') return maskChar == u'#' || maskChar == u'B';
  if ((ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F')) return maskChar == u'B';
  return false;
}

// Literals come from the mask, and unfilled positions show the prompt. With mask "##:##", prompt
// '_' and only the first digit 1 typed, the result is "1_:__".
std::u16string CMaskedText::Text() const {
  std::u16string s(m_mask);
  for (int i = 0; i < Length(); ++i)
    if (IsInput(i)) s[static_cast<size_t>(i)] = m_values[static_cast<size_t>(i)] ? m_values[static_cast<size_t>(i)] : m_prompt;
  return s;
}

// Like Text() but without the literals: "1_:__" gives "1___". Unfilled positions still yield a
// prompt, so the k-th character belongs to the k-th input position.
std::u16string CMaskedText::InputData() const {
  std::u16string s;
  for (int i = 0; i < Length(); ++i)
    if (IsInput(i)) s.push_back(m_values[static_cast<size_t>(i)] ? m_values[static_cast<size_t>(i)] : m_prompt);
  return s;
}

bool CMaskedText::IsEmpty() const {
  for (int i = 0; i < Length(); ++i)
    if (IsInput(i) && m_values[static_cast<size_t>(i)]) return false;
  return true;
}

// A mask without input positions is both full and empty.
bool CMaskedText::IsFull() const {
  for (int i = 0; i < Length(); ++i)
    if (IsInput(i) && !m_values[static_cast<size_t>(i)]) return false;
  return true;
}

// The search includes from itself, and a negative from counts as 0. -1 means no input position is
// left.
int CMaskedText::FirstInput(int from) const {
  for (int i = from < 0 ? 0 : from; i < Length(); ++i)
    if (IsInput(i)) return i;
  return -1;
}

// The search excludes before itself. In "##:##", PrevInput(3) is 1, because the literal at 2 is
// skipped.
int CMaskedText::PrevInput(int before) const {
  for (int i = (before > Length() ? Length() : before) - 1; i >= 0; --i)
    if (IsInput(i)) return i;
  return -1;
}

int CMaskedText::LastInput() const { return PrevInput(Length()); }

// Opens a gap at the first input position at or after from by moving the characters one input
// position right, across literals. "12:3_" shifted from 0 becomes "_1:23".
bool CMaskedText::ShiftRight(int from) {
  // Room only when the last input position is free and every moved character fits
  // the position it moves to.
  std::vector<int> pos;
  for (int i = FirstInput(from); i >= 0; i = FirstInput(i + 1)) pos.push_back(i);
  if (pos.empty() || m_values[static_cast<size_t>(pos.back())]) return false;
  // All moves are checked before any is made, so a refused shift leaves the values unchanged.
  for (size_t k = pos.size() - 1; k > 0; --k) {
    char16_t c = m_values[static_cast<size_t>(pos[k - 1])];
    if (c && !Accepts(m_mask[static_cast<size_t>(pos[k])], c)) return false;
  }
  // Runs from the end so that each character is read before its slot is overwritten.
  for (size_t k = pos.size() - 1; k > 0; --k) m_values[static_cast<size_t>(pos[k])] = m_values[static_cast<size_t>(pos[k - 1])];
  m_values[static_cast<size_t>(pos[0])] = 0;
  return true;
}

// Removes the character at the first input position at or after from and closes the gap across
// literals: "12:34" shifted from 0 becomes "23:4_".
void CMaskedText::ShiftLeft(int from) {
  std::vector<int> pos;
  for (int i = FirstInput(from); i >= 0; i = FirstInput(i + 1)) pos.push_back(i);
  if (pos.empty()) return;
  size_t k = 0;
  for (; k + 1 < pos.size(); ++k) {
    char16_t c = m_values[static_cast<size_t>(pos[k + 1])];
    // A character that does not fit the position it would move to stops the closing.
    if (c && !Accepts(m_mask[static_cast<size_t>(pos[k])], c)) break;
    m_values[static_cast<size_t>(pos[k])] = c;
  }
  // k is the last input position, or the one where closing stopped. With mask "#B" holding 1 and
  // A, the A does not fit '#', so only the 1 is removed and the A stays in place.
  m_values[static_cast<size_t>(pos[k])] = 0;
}

void CMaskedText::ClearRange(int from, int to) {
  if (from < 0) from = 0;
  if (to > Length()) to = Length();
  if (from >= to) return;
  // In overwrite mode the positions are blanked in place and nothing after them moves.
  if (!m_insert) {
    for (int i = from; i < to; ++i)
      if (IsInput(i)) m_values[static_cast<size_t>(i)] = 0;
    return;
  }
  // In insert mode the text closes up, so each removal happens at the same first position.
  // Clearing 1 to 4 in "12:34" covers two inputs: the first shift gives "13:4_", the second
  // "14:__".
  int count = 0;
  for (int i = from; i < to; ++i)
    if (IsInput(i)) ++count;
  int first = FirstInput(from);
  for (int n = 0; n < count && first >= 0; ++n) ShiftLeft(first);
}

// Enters one character at the selection. On success caret receives the next caret position and
// filled the position written, or -1 when a literal was only stepped over. On failure caret is not
// written.
bool CMaskedText::Type(char16_t ch, int selStart, int selEnd, int* caret, int* filled) {
  if (filled) *filled = -1;
  if (selStart < 0) selStart = 0;
  if (selEnd < selStart) selEnd = selStart;
  int p = selStart;
  // A literal typed where the mask has it steps over it.
  if (p < Length() && !IsInput(p) && m_mask[static_cast<size_t>(p)] == ch && selEnd == selStart) {
    if (caret) *caret = p + 1;
    return true;
  }
  int target = FirstInput(p);
  // Tested before the selection is cleared, so a character that does not fit the first input
  // position leaves the selected text intact.
  if (target < 0 || !Accepts(m_mask[static_cast<size_t>(target)], ch)) return false;
  if (selEnd > selStart) {
    ClearRange(selStart, selEnd);
    target = FirstInput(selStart);
  }
  // Only an occupied target needs room; a blank one is simply filled. In insert mode a full
  // "12:34" refuses another digit, since ShiftRight needs the last position free.
  if (m_insert && m_values[static_cast<size_t>(target)]) {
    if (!ShiftRight(target)) return false;
  }
  m_values[static_cast<size_t>(target)] = ch;
  if (filled) *filled = target;
  // The caret skips literals: filling position 1 of "##:##" puts it at 3. After the last input
  // position it goes just behind it.
  int next = FirstInput(target + 1);
  if (caret) *caret = next >= 0 ? next : target + 1;
  return true;
}

// Returns the new caret position. With the caret at 3 in "12:34", the literal is skipped and the 2
// is removed; insert mode leaves "13:4_" with the caret at 1.
int CMaskedText::Backspace(int selStart, int selEnd) {
  if (selEnd > selStart) {
    ClearRange(selStart, selEnd);
    return selStart;
  }
  int p = PrevInput(selStart);
  if (p < 0) return selStart;
  if (m_insert) ShiftLeft(p);
  else m_values[static_cast<size_t>(p)] = 0;
  return p;
}

// The caret stays where it was, even when the removed character lies beyond a literal.
int CMaskedText::Delete(int selStart, int selEnd) {
  if (selEnd > selStart) {
    ClearRange(selStart, selEnd);
    return selStart;
  }
  int p = FirstInput(selStart);
  if (p < 0) return selStart;
  if (m_insert) ShiftLeft(p);
  else m_values[static_cast<size_t>(p)] = 0;
  return selStart;
}

void CMaskedText::Clear() { std::fill(m_values.begin(), m_values.end(), 0); }

void CMaskedText::SetText(const std::u16string& text) {
  Clear();
  // Text of the mask's length with matching literals is taken position by position, so blanks keep
  // their place: "1_:3_" puts the 3 at position 3.
  bool positional = static_cast<int>(text.size()) == Length();
  for (int i = 0; positional && i < Length(); ++i)
    if (!IsInput(i) && text[static_cast<size_t>(i)] != m_mask[static_cast<size_t>(i)]) positional = false;
  if (positional) {
    for (int i = 0; i < Length(); ++i) {
      char16_t c = text[static_cast<size_t>(i)];
      if (IsInput(i) && Accepts(m_mask[static_cast<size_t>(i)], c)) m_values[static_cast<size_t>(i)] = c;
    }
    return;
  }
  // Other text is fed in from the left. "123" in "##:##" becomes "12:3_"; a matching literal is
  // stepped over, a prompt leaves one position blank, and a character that does not fit is dropped
  // without using up a position.
  int pos = 0;
  for (char16_t c : text) {
    if (pos >= Length()) break;
    if (!IsInput(pos) && m_mask[static_cast<size_t>(pos)] == c) {
      ++pos;
      continue;
    }
    int target = FirstInput(pos);
    if (target < 0) break;
    if (c == m_prompt) {
      pos = target + 1;
    } else if (Accepts(m_mask[static_cast<size_t>(target)], c)) {
      m_values[static_cast<size_t>(target)] = c;
      pos = target + 1;
    }
  }
}

// Writes over the current values without clearing them first. An unfit character uses up its
// position but leaves the old value there: "1x3" in "##:##" sets positions 0 and 3, leaves 1 alone
// and returns false. Data longer than the remaining positions also returns false, with the earlier
// characters already stored.
bool CMaskedText::SetInputData(const std::u16string& data, int beginPos, bool allowPrompt) {
  int pos = FirstInput(beginPos);
  bool all = true;
  for (char16_t c : data) {
    if (pos < 0) return false;
    if (allowPrompt && c == m_prompt) m_values[static_cast<size_t>(pos)] = 0;
    else if (Accepts(m_mask[static_cast<size_t>(pos)], c)) m_values[static_cast<size_t>(pos)] = c;
    else all = false;
    pos = FirstInput(pos + 1);
  }
  return all;
}

// ---------------------------------------------------------------- COXMaskedEdit
IMPLEMENT_DYNAMIC(COXMaskedEdit, CEdit)

BEGIN_MESSAGE_MAP(COXMaskedEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChangeReflect)
END_MESSAGE_MAP()

COXMaskedEdit::COXMaskedEdit(LPCTSTR mask) { m_data.SetMask(mask ? mask : u""); }

COXMaskedEdit::~COXMaskedEdit() = default;

// A mask set before the window exists lives only in m_data; this is where it first reaches the
// screen.
void COXMaskedEdit::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  if (m_data.Length() > 0) Refresh(m_data.FirstInput(0) < 0 ? 0 : m_data.FirstInput(0));
}

void COXMaskedEdit::SetMask(LPCTSTR mask) {
  // The characters typed so far stay where the new mask still has fitting positions.
  std::u16string data = m_data.InputData();
  m_data.SetMask(mask ? mask : u"");
  // Prompts are allowed so that unfilled positions carry over as gaps. Data moves by input order,
  // not by column: "12:34" under the new mask "####" becomes "1234".
  m_data.SetInputData(data, 0, true);
  if (::IsWindow(m_hWnd)) Refresh(m_data.FirstInput(0) < 0 ? 0 : m_data.FirstInput(0));
}

CString COXMaskedEdit::GetMask() const { return CString(m_data.Mask().c_str(), m_data.Length()); }

void COXMaskedEdit::SetPromptSymbol(TCHAR prompt) {
  // 0 marks an unfilled slot in the mask engine, so it cannot serve as a prompt.
  if (prompt == 0) return;
  // Prompts are not stored among the values, so changing the symbol needs only a redraw.
  m_data.SetPrompt(prompt);
  if (::IsWindow(m_hWnd) && m_data.Length() > 0) {
    int s = 0, e = 0;
    CurrentSel(&s, &e);
    Refresh(s);
  }
}

CString COXMaskedEdit::GetInputData() const {
  // With an empty mask the control acts as a plain edit, and its window text is the data.
  if (m_data.Length() == 0) {
    CString s;
    if (::IsWindow(m_hWnd)) GetWindowText(s);
    return s;
  }
  std::u16string d = m_data.InputData();
  return CString(d.c_str(), static_cast<int>(d.size()));
}

BOOL COXMaskedEdit::SetInputData(LPCTSTR data, int beginPos, BOOL allowPrompt) {
  BOOL ok = m_data.SetInputData(data ? data : u"", beginPos, allowPrompt != FALSE) ? TRUE : FALSE;
  if (::IsWindow(m_hWnd)) Refresh(m_data.FirstInput(0) < 0 ? 0 : m_data.FirstInput(0));
  return ok;
}

void COXMaskedEdit::EmptyData(BOOL onlyInput) {
  if (!onlyInput && m_data.Length() == 0) {
    if (::IsWindow(m_hWnd)) SetWindowText(u"");
    return;
  }
  m_data.Clear();
  if (::IsWindow(m_hWnd)) Refresh(m_data.FirstInput(0) < 0 ? 0 : m_data.FirstInput(0));
}

CString COXMaskedEdit::GetMaskedText() const {
  if (m_data.Length() == 0) return GetInputData();
  std::u16string t = m_data.Text();
  return CString(t.c_str(), static_cast<int>(t.size()));
}

// Gives an ordered, non-negative selection, as the mask engine's editing calls take start before
// end.
void COXMaskedEdit::CurrentSel(int* start, int* end) const {
  int s = 0, e = 0;
  GetSel(s, e);
  if (s > e) std::swap(s, e);
  *start = s < 0 ? 0 : s;
  *end = e < 0 ? 0 : e;
}

// Writes the engine's text to the window and collapses the selection to caret, clamped to the
// mask. m_settingText is set during the write so that OnSetText passes the text through and
// OnChangeReflect does not parse it again.
void COXMaskedEdit::Refresh(int caret) {
  std::u16string t = m_data.Text();
  m_settingText = true;
  ::SetWindowTextW(m_hWnd, t.c_str());
  m_settingText = false;
  if (caret < 0) caret = 0;
  if (caret > m_data.Length()) caret = m_data.Length();
  SetSel(caret, caret);
}

void COXMaskedEdit::AutoTab() {
  CWnd* parent = GetParent();
  if (!parent) return;
  // The search can wrap round to this control when it is the only tab stop, in which case the
  // focus stays.
  if (HWND next = ::GetNextDlgTabItem(parent->m_hWnd, m_hWnd, FALSE); next && next != m_hWnd) ::SetFocus(next);
}

void COXMaskedEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // Without a mask, or when read-only, the base edit handles the key.
  if (m_data.Length() == 0 || (GetStyle() & ES_READONLY)) {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  int s = 0, e = 0;
  CurrentSel(&s, &e);
  if (ch == VK_BACK) {
    Refresh(m_data.Backspace(s, e));
    return;
  }
  if (ch == 0x01 || ch == 0x03) {  // Ctrl+A, Ctrl+C: select or copy, the text stays
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  if (ch < 0x20 || ch > 0xFFFF) return;  // other control characters (cut, paste, undo) change nothing
  for (UINT n = 0; n < (repeat ? repeat : 1); ++n) {
    int caret = s, filled = -1;
    if (!m_data.Type(static_cast<char16_t>(ch), s, e, &caret, &filled)) {
      ::MessageBeep(MB_OK);
      break;
    }
    Refresh(caret);
    s = e = caret;
    // Only a character written into the last input position moves the focus on; stepping over a
    // literal leaves filled at -1. Remaining repeats are dropped once the focus has been passed
    // on.
    if (filled >= 0 && filled == m_data.LastInput() && m_bAutoTab) {
      AutoTab();
      break;
    }
  }
}

void COXMaskedEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
  // Only the Delete key is handled here, because it changes text; the base class gets all other
  // keys, such as the arrows.
  if (m_data.Length() == 0 || (GetStyle() & ES_READONLY) || vk != VK_DELETE) {
    CEdit::OnKeyDown(vk, repeat, flags);
    return;
  }
  int s = 0, e = 0;
  CurrentSel(&s, &e);
  Refresh(m_data.Delete(s, e));
}

void COXMaskedEdit::OnSetFocus(CWnd* old) {
  CEdit::OnSetFocus(old);
  if (m_data.Length() == 0) return;
  // The caret goes to the first unfilled input position (the end when all are filled).
  int p = m_data.FirstInput(0);
  while (p >= 0 && m_data.IsFilled(p)) p = m_data.FirstInput(p + 1);
  SetSel(p < 0 ? m_data.Length() : p, p < 0 ? m_data.Length() : p);
}

LRESULT COXMaskedEdit::OnSetText(WPARAM wParam, LPARAM lParam) {
  // Refresh already sends finished mask text, so it goes straight through, as does any text when
  // there is no mask.
  if (m_settingText || m_data.Length() == 0) return Default();
  const char16_t* text = reinterpret_cast<const char16_t*>(lParam);
  m_data.SetText(text ? std::u16string(text) : std::u16string());
  std::u16string t = m_data.Text();
  (void)wParam;
  // The window receives the masked form rather than the caller's text, so "123" set under "##:##"
  // shows as "12:3_".
  return DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

BOOL COXMaskedEdit::OnChangeReflect() {
  // Text that reached the edit another way (paste, undo) is put back into the mask.
  if (m_settingText || m_data.Length() == 0 || !::IsWindow(m_hWnd)) return FALSE;
  CString shown;
  GetWindowText(shown);
  std::u16string now(shown.GetString(), static_cast<size_t>(shown.GetLength()));
  // Equal text means the change came from the engine's own values, as after OnSetText; stopping
  // here avoids a needless rewrite.
  if (now == m_data.Text()) return FALSE;
  int s = 0, e = 0;
  CurrentSel(&s, &e);
  m_data.SetText(now);
  // The caret returns to the end of the selection read before the rewrite, since setting the
  // window text would otherwise lose it.
  Refresh(e);
  return FALSE;  // the parent hears of the change too
}
