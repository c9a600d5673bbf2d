#pragma once
// A fake device of type 11: the command-data CGI (/CommandData.cgi, form fields
// method=face_cgi, username, password, apibody) that takes the remote enrollment
// commands face_register_user, face_update_user, face_remove_user and
// face_finish_operation on its store. Every body is checked against the form
// the device takes: texts for UUID, info.name, info.adv_group, the four
// custom_info members, IP and ID; an array of texts for pictures; a boolean
// append. A body that breaks it is answered "fail_json_format".
//
//   zlfake::FakeCommandData dev;
//   dev.Start();
//   ... dev.Finished()  // the (IP, ID) of each face_finish_operation taken
#include "FakeDevice.h"

#include <string>
#include <utility>
#include <vector>

namespace zlfake {

class FakeCommandData : public FakeDevice {
 public:
  FakeCommandData();
  ~FakeCommandData() override;

  // The bodies the device took, parsed, in order.
  std::vector<Json::Value> Bodies();
  std::vector<std::pair<std::string, std::string>> Finished();
  // Answers every command with this status instead of the store's verdict
  // (empty: the store decides); `omit` leaves the status member out.
  void SetStatus(const std::string& status, bool omit = false);

 protected:
  Answer Handle(const RecordedRequest& rq) override;

 private:
  std::mutex mu_;
  std::vector<Json::Value> bodies_;
  std::vector<std::pair<std::string, std::string>> finished_;
  std::string status_;
  bool omitStatus_ = false;
};

}  // namespace zlfake
