#pragma once
// What the demo host's steps share: the library's entries as a host resolves
// them, text helpers and the fake devices' contents.
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "FakeArchive.h"
#include "FakeDevice.h"
#include "HostDevice.h"
#include "HostLinkPacket.h"
#include "ZLFaceCmd.h"

namespace demo {

inline std::string ExeDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string s(buf);
  return s.substr(0, s.find_last_of('/'));
}

inline std::u16string Utf16(const std::string& s) {  // ASCII texts of the demo
  return std::u16string(s.begin(), s.end());
}

inline std::string Narrow(const WCHAR* p) {
  std::string out;
  for (; *p; ++p) out += *p < 0x80 ? static_cast<char>(*p) : '?';
  return out;
}

inline void SetText(WCHAR (&field)[260], const std::string& s) {
  std::memset(field, 0, sizeof field);
  for (size_t i = 0; i < s.size() && i < 259; ++i) field[i] = static_cast<unsigned char>(s[i]);
}

// A function entry of the library, as a host resolves it.
template <class F>
inline F Entry(void* lib, const char* name) {
  void* p = ::dlsym(lib, name);
  F f;
  static_assert(sizeof f == sizeof p);
  std::memcpy(&f, &p, sizeof f);
  return f;
}

struct Library {
  void* lib = nullptr;
  PFN_ZLFace_Enroll_Connect connect = nullptr;
  PFN_ZLFace_Enroll_Input input = nullptr;
  PFN_ZLFace_Enroll_Disconnect disconnect = nullptr;
  PFN_ZLFace_Init init = nullptr;
  PFN_ZLFace_Execute execute = nullptr;
  PFN_ZLFace_Uninit uninit = nullptr;

  bool Load(const std::string& path) {
    lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      std::fprintf(stderr, "zlface-host: cannot load %s: %s\n", path.c_str(), ::dlerror());
      return false;
    }
    connect = Entry<PFN_ZLFace_Enroll_Connect>(lib, "ZLFace_Enroll_Connect");
    input = Entry<PFN_ZLFace_Enroll_Input>(lib, "ZLFace_Enroll_Input");
    disconnect = Entry<PFN_ZLFace_Enroll_Disconnect>(lib, "ZLFace_Enroll_Disconnect");
    if (!connect || !input || !disconnect) {
      std::fprintf(stderr, "zlface-host: %s lacks the enrollment exports\n", path.c_str());
      return false;
    }
    init = Entry<PFN_ZLFace_Init>(lib, "ZLFace_Init");
    execute = Entry<PFN_ZLFace_Execute>(lib, "ZLFace_Execute");
    uninit = Entry<PFN_ZLFace_Uninit>(lib, "ZLFace_Uninit");
    if (!init || !execute || !uninit) {
      std::fprintf(stderr, "zlface-host: %s lacks the command exports\n", path.c_str());
      return false;
    }
    return true;
  }
};

struct Person {
  const char* uuid;
  const char* name;
  const char* org;
  int group;
};

// A relayed device packet as a host builds it: the head naming the device and
// the sub-command, then the data.
inline std::vector<BYTE> Packet(const zlfake::FakeDevice& dev, int sub, const std::string& data = std::string()) {
  strHostLinkPacket h;
  std::memset(&h, 0, sizeof h);
  h.nHead = 1;
  h.nRequestId = std::rand() & 0x7FFF;
  h.nDeviceType = dev.Type();
  std::snprintf(h.szAddress, sizeof h.szAddress, "%s", dev.Address().c_str());
  std::snprintf(h.szUser, sizeof h.szUser, "%s", dev.User().c_str());
  std::snprintf(h.szPassword, sizeof h.szPassword, "%s", dev.Password().c_str());
  h.nPort = dev.Port();
  h.nSubCommand = sub;
  h.nDataLength = static_cast<INT32>(data.size());
  std::vector<BYTE> p(sizeof h + data.size());
  std::memcpy(p.data(), &h, sizeof h);
  if (!data.empty()) std::memcpy(p.data() + sizeof h, data.data(), data.size());
  return p;
}

// The text of a reply packet's data, up to its NUL; empty when there is none.
inline std::string ReplyText(const strZLFace_HostLinkPacket& rec) {
  if (!rec.pReply || rec.nReplyKind != 0 || rec.nReplyLen < HOSTLINK_REPLY_HEAD) return std::string();
  strHostLinkReply head;
  std::memcpy(&head, rec.pReply, sizeof head);
  if (head.nDataLength < 0 || head.nDataLength > rec.nReplyLen - HOSTLINK_REPLY_HEAD) return std::string();
  std::string text(reinterpret_cast<const char*>(rec.pReply) + HOSTLINK_REPLY_HEAD,
                   static_cast<size_t>(head.nDataLength));
  return text.substr(0, text.find('\0'));
}

// What an exported archive holds: its people list and face pictures.
struct ArchiveInfo {
  bool ok = false;
  int people = -1;
  size_t faces = 0;
};

inline ArchiveInfo Summarize(const std::string& bytes) {
  ArchiveInfo info;
  std::vector<zlfake::ZipEntry> entries;
  if (!zlfake::ZipRead(bytes, entries)) return info;
  for (const auto& e : entries) {
    if (e.name == "people.json") {
      Json::Value v;
      std::string err;
      std::unique_ptr<Json::CharReader> r(Json::CharReaderBuilder().newCharReader());
      if (r->parse(e.data.data(), e.data.data() + e.data.size(), &v, &err) && v.isArray())
        info.people = static_cast<int>(v.size());
    } else if (e.name.rfind("faces/", 0) == 0) {
      ++info.faces;
    }
  }
  info.ok = info.people >= 0;
  return info;
}

inline std::vector<zlfake::Person> People(zlfake::FakeDevice& dev) {
  auto& store = dev.GetStore();
  std::lock_guard<std::mutex> lock(store.mu);
  return store.people;
}

inline void PrintPerson(const zlfake::Person& p, const char* note) {
  std::printf("             %-8s %-16s org \"%s\", group %s, %zu face(s)%s\n", p.uuid.c_str(), p.name.c_str(),
              p.organization.c_str(), p.adv_group.c_str(), p.pictures.size(), note);
}

// The host's record of a fake device: its type, address, login and port.
inline strHostDevice0 DeviceRecord(const zlfake::FakeDevice& device) {
  strHostDevice0 rec;
  std::memset(&rec, 0, sizeof rec);
  rec.nType = device.Type();
  std::snprintf(rec.szAddress, sizeof rec.szAddress, "%s", device.Address().c_str());
  std::snprintf(rec.szUser, sizeof rec.szUser, "%s", device.User().c_str());
  std::snprintf(rec.szPassword, sizeof rec.szPassword, "%s", device.Password().c_str());
  rec.nPort = device.Port();
  return rec;
}

// The visible top-level window of the library with this title, or null.
inline QWidget* FindWindow(const QString& title) {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowTitle() == title) return t;
  return nullptr;
}

// A control of a window by its control id, or null.
inline QWidget* FindControl(QWidget* window, int id) {
  if (!window) return nullptr;
  for (QWidget* c : window->findChildren<QWidget*>())
    if (c->property("zlid").isValid() && c->property("zlid").toInt() == id) return c;
  return nullptr;
}

// The device list: the window of that title with the Search button (its prompts share
// the title), or null.
inline QWidget* DeviceList() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowTitle() == QStringLiteral("Orvanel") && FindControl(t, 4014)) return t;
  return nullptr;
}

// Closes what the library shows: the open menu, prompts and windows, all but keep.
void CloseWindows(QWidget* keep = nullptr);

// The bound of a step that plays the user of a library window with a timer. Past its
// limit the step has failed and each Overdue() closes what is open, on every tick until
// the library's call returns (a close can come while a window ignores it). A call that
// has still not returned well after that (the window thread is stuck) ends the demo
// with a failure instead of a wait without end. No limit: the user ends the step.
class StepWatch {
 public:
  StepWatch(const char* step, int limitSeconds);
  ~StepWatch();
  StepWatch(const StepWatch&) = delete;
  StepWatch& operator=(const StepWatch&) = delete;

  // True past the limit: the first call reports the failure, every call closes all
  // but keep.
  bool Overdue(QWidget* keep = nullptr);
  bool Failed() const { return m_failed; }

  static constexpr int kStuckSeconds = 30;  // after the limit, before the demo ends

 private:
  std::string m_step;
  int m_limit;
  QElapsedTimer m_clock;
  bool m_failed = false;
  std::mutex m_mu;
  std::condition_variable m_cv;
  bool m_ended = false;
  std::thread m_guard;
};

// Presses a button of a window as the user would; false when there is none.
inline bool ClickControl(QWidget* window, int id) {
  auto* b = qobject_cast<QAbstractButton*>(FindControl(window, id));
  if (!b || !b->isEnabled()) return false;
  b->click();
  return true;
}

// Runs the device-list window through command 0x5B080002 (layout 3 records) until it
// closes; true when the command was handled and the window ran.
inline bool RunDeviceList(const Library& zl, int controlCenter, int count, strHostDevice3* hosts) {
  ZLFACE_HANDLE h = zl.init(nullptr);
  if (!h) return false;
  strZLFace_OpenFRManagerEx open;
  std::snprintf(open.szOperator, sizeof open.szOperator, "demo operator");
  open.nControlCenter = controlCenter;
  open.nLayout = 3;
  open.nCount = count;
  open.pHosts = hosts;
  const int handled = zl.execute(h, &open);
  zl.uninit(h);
  std::printf("[%-10s] ZLFace_Execute(0x5B080002) -> %d, result %d (%s)\n", "window", handled, open.nResult,
              handled == 1 && open.nResult == 0 ? "the window ran" : "FAILED");
  return handled == 1 && open.nResult == 0;
}

// The network search from the device list (host mode 0): a fake FR server is found,
// taken into the list and queried. next, when given, runs while the window is still
// open, with the window and the found device; the window closes after it.
bool DeviceSearch(Library& zl, const std::function<bool(QWidget* list, zlfake::FakeDevice& found)>& next = nullptr);

// A whole-database copy between two fake devices through ZLFace_SyncDB (DemoSync.cpp).
bool SyncWindow(Library& zl);

// A batch import from a folder of tagged photos into the device of the list's row of
// that name, through the row menu, while the list is open (DemoBatch.cpp).
bool BatchImportInto(QWidget* list, zlfake::FakeDevice& device, const QString& rowName);

// The person editor through ZLFace_DoModal on the device: one person edited and
// applied (DemoEditor.cpp). True when every part of it worked.
bool PersonEditorWindow(Library& zl, zlfake::FakeDevice& device);

}  // namespace demo
