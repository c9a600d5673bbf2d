// Whole HTTP responses (status line, headers, body, pacing) to every transfer of
// CJsonParser, from a raw server on 127.0.0.1 with tight transfer bounds.
// Input: byte 0 the operation, byte 1 the device type, then the response; each
// "\n~~\n" in it is a pause of 20 ms between the parts sent.
#include "DatabaseTransfer.h"
#include "FuzzCommon.h"
#include "HostileDevice.h"
#include "JsonParser.h"
#include "TextConv.h"

#include <memory>
#include <mutex>
#include <string>

namespace {

struct Fixture {
  std::mutex mu;
  std::string response;
  zlfake::HostileDevice dev{[this](zlfake::HostileDevice::Conn& c, const zlfake::RawRequest&) {
    std::string r;
    {
      std::lock_guard<std::mutex> l(mu);
      r = response;
    }
    for (std::string_view part : zlfuzz::Split(r, "\n~~\n", 4)) {
      if (!c.Send(std::string(part)) || !c.Pause(20)) return;
    }
  }};
  std::string archive;
  Fixture() {
    zlfuzz::Root();
    dev.Start();
    archive = zlfuzz::WriteFile("DBT.zip", std::string_view("PK\x03\x04 archive"));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture;
  const uint8_t op = zlfuzz::TakeByte(data, size);
  const int type = zlfuzz::JsonDeviceType(zlfuzz::TakeByte(data, size));
  {
    std::lock_guard<std::mutex> l(fx->mu);
    fx->response.assign(reinterpret_cast<const char*>(data), size);
  }
  auto p = std::make_unique<CJsonParser>();
  p->SetDeviceInfo(op % 8 == 1 ? 7 : type, nullptr);
  strTransferLimits limits;
  limits.nStallMs = 100;
  limits.nArchiveDeadlineMs = 300;
  limits.nMaxReplyBytes = 64 * 1024;
  p->SetTransferLimits(limits);
  const int port = fx->dev.Port();
  CStringA reply;
  switch (op % 8) {
    case 0:
      p->SendCommand(reply, "127.0.0.1", port, "u", "p", u"\"command\":\"namelist\"", 1, "GetTargetFace");
      p->HasSuccess(reply);
      break;
    case 1: {
      strDeviceSession s;
      s.strRequestBody = "abc";
      if (p->SendSessionCommand(reply, "127.0.0.1", port, &s, 1) == 0) p->ParseInitConnect(reply, &s);
      break;
    }
    case 2:
      p->ExportRequest(reply, "127.0.0.1", port, "u", "p", "Export=1");
      break;
    case 3:
    case 4: {
      CFile f;
      if (!f.Open(FromUtf8(zlfuzz::Root() + "/out.zip"), CFile::modeCreate | CFile::modeWrite)) break;
      int percent = 0;
      if (op % 8 == 3) p->ExportDownload(&f, "127.0.0.1", port, "u", "p", "Download=x");
      else p->DownloadExportData(reply, &f, "127.0.0.1", port, "u", "p", percent);
      break;
    }
    case 5:
      p->ImportDatabase(reply, "127.0.0.1", port, "u", "p", fx->archive.c_str(), nullptr);
      break;
    case 6:
      p->UploadImportFile(reply, "127.0.0.1", port, "u", "p", fx->archive.c_str());
      break;
    default: {
      CStringA text;
      p->GenerateExport(reply, text, "127.0.0.1", port, "u", "p", 0, 0, 0);
      break;
    }
  }
  return 0;
}
