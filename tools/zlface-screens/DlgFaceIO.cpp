// The batch import tool: its own (normally hidden) form, and the results of a run from
// a folder of tagged photos and from a text list into a fake FR server.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "DlgFaceIO.h"
#include "DlgList.h"
#include "FakeDevice.h"
#include "Screens.h"
#include "Utf8Text.h"
#include "testing.h"

namespace fs = std::filesystem;
namespace zt = zlui::testing;

namespace {

void Write(const fs::path& p, const std::string& bytes) {
  FILE* f = std::fopen(p.string().c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The photos (mode 4) or the list and its photos (mode 5) of the sample run.
fs::path MakeSource(int nMode) {
  const fs::path dir = fs::temp_directory_path() / ("zlface-screens-batch-" + std::to_string(nMode));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string jpeg = zlfake::MakeJpeg(160, 200, nMode);
  if (nMode == FACEIO_MODE_IMAGES) {
    for (const char* name : {"[N]Amira Haddad[G]0[ID1]E-1001.jpg", "[N]Jonas Berg[G]1.jpg", "[N]Li Wei[G]0.jpg",
                             "[N]Grace Lee[G]0.jpg", "[N]Maria Santos[G]7.jpg",
                             "[N]Noah Fischer and his very long family name[G]1[EMAIL]noah@example.org.jpg"})
      Write(dir / name, jpeg);
    Write(dir / "[N]Olivia Brown[G]0.bmp", "not a picture");
    return dir;
  }
  Write(dir / "pavel.jpg", jpeg);
  Write(dir / "quinn.jpg", jpeg);
  Write(dir / "rosa.jpg", jpeg);
  Write(dir / "list.txt",
        "\xEF\xBB\xBF\"12-3456\" \"W26\" \"Pavel Novak\" \"pavel.jpg\" \"G=1\" \"ID1=E-2001\"\r\n"
        "\"12-3457\" \"W26\" \"Quinn Murphy\" \"quinn.jpg\" \"EMAIL=quinn@example.org\"\r\n"
        "\"999-1\" \"W26\" \"Rosa Alvarez\" \"rosa.jpg\"\r\n"
        "\"12-3459\" \"W26\" \"Grace Lee\" \"missing.jpg\"\r\n");
  return dir / "list.txt";
}

// Runs the tool once against a fake server and keeps a copy of the rows it showed.
LogList* RunSample(int nMode) {
  static std::map<int, std::unique_ptr<LogList>> kept;
  if (kept.count(nMode)) return kept[nMode].get();
  auto rows = std::make_unique<LogList>();
  static zlfake::FakeDevice dev(3);
  static const bool started = dev.Start();
  if (!started) return nullptr;
  if (dev.GetStore().Count() == 0) {
    zlfake::Person known;
    known.uuid = "uuid-grace";
    known.name = "Grace Lee";
    known.pictures = {zlfake::Base64Encode(zlfake::MakeJpeg(160, 200, 9))};
    dev.GetStore().AddPerson(known);
  }
  const std::u16string source = WideFromUtf8(MakeSource(nMode).string()).GetString();
  zt::SetResponder([source](const zt::Prompt& p, zt::Answer& a) {
    a.result = IDCANCEL;
    if (p.kind == zt::PromptKind::Folder || p.kind == zt::PromptKind::FileOpen) a.paths = {source};
    if (p.kind == zt::PromptKind::MessageBox && (p.style & MB_TYPEMASK) == MB_YESNO) a.result = IDYES;
    return true;
  });
  LogList* out = rows.get();
  const UINT id = CDlgFaceIO::TemplateId();
  CDlgFaceIO tool(id);
  tool.m_nMode = nMode;
  tool.m_Conn.nDeviceType = 3;
  tool.m_Conn.strAddress = "127.0.0.1";
  tool.m_Conn.strUser = "admin";
  tool.m_Conn.strPassword = "admin";
  tool.m_Conn.nPort = dev.Port();
  zt::OnModal([&tool, out](HWND h) {
    for (POSITION pos = tool.m_Logs.GetHeadPosition(); pos;) {
      const strLog* l = tool.m_Logs.GetNext(pos);
      auto* r = new strLog;
      *r = *l;
      r->strDeviceName = u"Lobby FR server";
      r->strDeviceAddr = u"127.0.0.1";
      out->AddTail(r);
    }
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  if (tool.Create(id, nullptr)) {
    tool.Run();
    zt::PumpUntil([&tool] { return tool.m_bCompleted != 0; }, 20000);
    tool.DestroyWindow();
  }
  zt::SetResponder([](const zt::Prompt&, zt::Answer& a) {
    a.result = IDCANCEL;
    return true;
  });
  kept[nMode] = std::move(rows);
  return out;
}

std::unique_ptr<CWnd> Results(const zlscreens::Variant& v, int nMode) {
  LogList* rows = RunSample(nMode);
  if (!rows) return nullptr;
  const UINT id = v.rtl ? IDD_EVENT_LOG_RTL : IDD_EVENT_LOG;
  auto dlg = std::make_unique<CDlgList>(id);
  dlg->m_pLogs = rows;
  dlg->m_nMode = 0;
  if (!dlg->Create(id, nullptr)) return nullptr;
  return dlg;
}

}  // namespace

ZL_SCREEN(DlgFaceIO, "Batch import tool (its own form)") {
  const UINT id = v.rtl ? IDD_DLG_FACEIO_RTL : IDD_DLG_FACEIO;
  auto dlg = std::make_unique<CDlgFaceIO>(id);
  dlg->m_strAddress = u"192.168.1.20";
  if (!dlg->Create(id, nullptr)) return nullptr;
  dlg->UpdateData(FALSE);
  return dlg;
}

ZL_SCREEN(BatchImportFolder, "Batch import with face images: results") { return Results(v, FACEIO_MODE_IMAGES); }

ZL_SCREEN(BatchImportTextList, "Batch import face images and user data: results") {
  return Results(v, FACEIO_MODE_TEXT_LIST);
}
