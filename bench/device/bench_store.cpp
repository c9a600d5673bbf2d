// The local engine store (device type 2) at 1000, 8000 and 32 000 entries, four
// entries per person spread over the index: listing, one person's faces, renaming
// one person and removing one person (the engine stand-in renumbers the files
// after it), each as time per index entry. Flat means every operation is linear
// in the size of the store.
#include "BenchUtil.h"
#include "FakeDevice.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "windows.h"

using namespace benchutil;
namespace fs = std::filesystem;

namespace {

const int kRuns = 5;
const int kPerPerson = 4;

std::string PersonName(int i) { return "Person number " + std::to_string(i); }

void WriteStore(const std::string& dir, int entries, const std::string& picture) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int people = entries / kPerPerson;
  std::string ini = "[SETUP]\r\ndb_num=" + std::to_string(entries) + "\r\n[DATA NAME]\r\n";
  for (int n = 1; n <= entries; ++n) {
    ini += "Name_" + std::to_string(n) + "=" + PersonName((n - 1) % people + 1) + "\r\n";
    std::ofstream(dir + "/enroll (" + std::to_string(n) + ").JPG", std::ios::binary) << picture;
  }
  std::ofstream(dir + "/FaceName.ini", std::ios::binary) << ini;
}

}  // namespace

int main() {
  // The store lives beside the loaded engine module.
  char templ[] = "/tmp/zlbench-engine.XXXXXX";
  if (!mkdtemp(templ)) return 1;
  const std::string engineDir = templ;
  char exe[4096];
  ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (len <= 0) return 1;
  exe[len] = 0;
  const std::string binDir = fs::path(exe).parent_path().string();
  fs::copy_file(binDir + "/libZelHumanHeadDetection.so", engineDir + "/libZelHumanHeadDetection.so");
  const std::u16string dll = CString((engineDir + "/ZelHumanHeadDetection.dll").c_str()).GetString();
  if (!::LoadLibraryW(dll.c_str())) {
    std::fprintf(stderr, "cannot load the engine\n");
    return 1;
  }
  const std::string store = engineDir + "/FRenroll/cam1";
  const std::string picture = zlfake::MakeJpeg(8, 8, 1);

  strDeviceConn conn;
  conn.nDeviceType = 2;
  strHostLink link;
  std::map<std::string, std::map<int, double>> perEntry;  // operation -> entries -> seconds per entry
  for (int entries : {1000, 8000, 32000}) {
    WriteStore(store, entries, picture);
    std::vector<double> tList, tFaces, tUpdate, tRemove;
    for (int r = 0; r < kRuns; ++r) {
      CFaceCmdParser fc(&conn, &link);
      UserFacesList list;
      int count = 0;
      double t0 = WallNow();
      fc.DB_GetUserList(1, &count, &list, nullptr);
      tList.push_back(WallNow() - t0);
      if (list.size() != static_cast<size_t>(entries / kPerPerson)) std::fprintf(stderr, "listed %zu\n", list.size());

      // A person in the middle of the list.
      auto it = list.begin();
      std::advance(it, static_cast<long>(list.size() / 2));
      strUserFaces* node = *it;
      t0 = WallNow();
      fc.DB_GetUserFaces(node, 0);
      tFaces.push_back(WallNow() - t0);
      if (node->faces.size() != kPerPerson) std::fprintf(stderr, "faces %zu\n", node->faces.size());

      const CString oldName = node->user.strUUID;
      node->user.strName = oldName + u" renamed";
      strLog log;
      t0 = WallNow();
      fc.DB_UpdateUser(node, CString(), &log);
      tUpdate.push_back(WallNow() - t0);
      node->user.strUUID = node->user.strName;
      node->user.strName = oldName;
      fc.DB_UpdateUser(node, CString(), &log);  // back, untimed
      node->user.strUUID = oldName;

      strLog removed;
      t0 = WallNow();
      fc.DB_RemoveUser(node, &removed, 0);
      tRemove.push_back(WallNow() - t0);
      ClearUserList(&list);
      WriteStore(store, entries, picture);
    }
    perEntry["list"][entries] = Median(tList) / entries;
    perEntry["faces"][entries] = Median(tFaces) / entries;
    perEntry["update"][entries] = Median(tUpdate) / entries;
    perEntry["remove"][entries] = Median(tRemove) / entries;
    std::printf("local store, %5d entries (%d people), medians of %d: list %.4f s, faces %.4f s, rename %.4f s, "
                "remove %.4f s\n",
                entries, entries / kPerPerson, kRuns, Median(tList), Median(tFaces), Median(tUpdate), Median(tRemove));
  }
  // Growth of the time per entry from the smallest store to the larger ones: a
  // fixed cost per call (file replacement, engine set-up) only makes it smaller.
  for (const auto& [op, sizes] : perEntry) {
    const double growth = std::max(sizes.at(8000), sizes.at(32000)) / sizes.at(1000);
    std::printf("  %-6s per entry: 1000 %.2f us, 8000 %.2f us, 32000 %.2f us\n", op.c_str(), sizes.at(1000) * 1e6,
                sizes.at(8000) * 1e6, sizes.at(32000) * 1e6);
    Ratio(("store_" + op + "_per_entry_growth").c_str(), growth, 1.5);
  }
  std::error_code ec;
  fs::remove_all(engineDir, ec);
  return 0;
}
