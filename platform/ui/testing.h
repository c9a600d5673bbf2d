#pragma once
// The one test hook of the window layer: scripted answers for message boxes,
// task dialogs, file and folder dialogs and popup menus (with a record of what
// they showed), the screen DPI, event pumping, and PNG screenshots.
#include "windows.h"
#include <functional>
#include <string>
#include <vector>

namespace zlui::testing {

enum class PromptKind { MessageBox, TaskDialog, FileOpen, FileSave, Folder, PopupMenu };

struct MenuEntry {
  UINT id = 0;                    // 0 for separators and submenus
  std::u16string text;
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  std::vector<MenuEntry> children;  // a submenu
};

// What a prompt showed.
struct Prompt {
  PromptKind kind = PromptKind::MessageBox;
  HWND owner = nullptr;
  std::u16string text;            // message / task content / file name proposed
  std::u16string title;
  UINT style = 0;                 // MB_* flags, OFN_* flags, TPM_* flags
  std::vector<int> buttonIds;     // task dialog buttons (custom then common)
  std::vector<std::u16string> buttonTexts;
  std::u16string filter;          // file dialogs, as given
  std::u16string defExt;
  std::vector<MenuEntry> menu;    // popup menus
  bool fromWorkerThread = false;
};

// The scripted answer for one prompt.
struct Answer {
  PromptKind kind = PromptKind::MessageBox;
  int result = 0;                      // IDYES/IDOK/...; task button id; menu command id (0 none)
  std::vector<std::u16string> paths;   // file/folder dialogs; empty = cancelled
};

// Answers are consumed in order. A prompt that finds no answer of its kind is
// recorded as unexpected, gets IDCANCEL / 0 / cancelled, and makes the test fail
// at the next Verify() (the fixture calls it at tear-down).
void Expect(Answer a);
void ExpectMessageBox(int result);
void ExpectTaskDialog(int buttonId);
void ExpectFile(PromptKind kind, std::vector<std::u16string> paths);
void ExpectFolder(std::u16string path);
void ExpectMenu(UINT commandId);
// A callback that decides the answer from what the prompt shows (before scripted answers).
void SetResponder(std::function<bool(const Prompt&, Answer&)> responder);
const std::vector<Prompt>& Prompts();
std::vector<std::string> Unexpected();
// Fails the current test (GoogleTest ADD_FAILURE through a hook) when a prompt was
// unexpected or scripted answers were left over; then clears the script and record.
void Verify();
void Reset();

// Screen DPI seen by GetDeviceCaps(LOGPIXELSX) and used for fonts and dialog units.
void SetDpi(int dpi);
int Dpi();

// Runs the UI thread's events until pred() holds or the timeout passes. TRUE when it holds.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
void PumpFor(int ms);
// Runs fn on the UI thread as soon as a modal loop (dialog, box or menu) of that
// window class (nullptr: any dialog) has started; fn gets the modal window.
void OnModal(std::function<void(HWND)> fn);
// As OnModal, for every modal loop that starts until Reset (or a null fn): windows that
// come up close together are each seen.
void OnEveryModal(std::function<void(HWND)> fn);
// Input as the user gives it: a mouse message (WM_LBUTTONDOWN/UP/DBLCLK, WM_RBUTTONDOWN/UP,
// WM_MOUSEMOVE) at a point in the window's client coordinates, a key press (and release)
// with its character, and the caption's close button.
// keys: MK_LBUTTON / MK_RBUTTON held during a WM_MOUSEMOVE (a drag).
void Mouse(HWND hWnd, UINT msg, int x, int y, UINT keys = 0);
void Click(HWND hWnd, int x, int y, bool right = false);
// mods: MK_CONTROL / MK_SHIFT held with the key (GetKeyState sees them).
void Key(HWND hWnd, UINT vk, char16_t ch = 0, UINT mods = 0);
void CloseByUser(HWND hWnd);
// Saves the window (with its children) as PNG. TRUE on success.
bool SaveWindowPng(HWND hWnd, const std::string& path);
// The next prompt of the kind (message box or popup menu), answered by script or not,
// is also drawn as it is shown and saved as PNG at the path; for a menu, the submenus
// along openPath (item texts) are drawn open beside it.
void ShootNextPrompt(PromptKind kind, const std::string& path, std::vector<std::u16string> openPath = {});
// The failure reporter (set by the test main to ADD_FAILURE).
void SetFailureReporter(std::function<void(const std::string&)> report);

}  // namespace zlui::testing
