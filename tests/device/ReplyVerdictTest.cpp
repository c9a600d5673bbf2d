// The verdict reader of JSON replies: the top-level "status" of one JSON value.
#include <gtest/gtest.h>

#include <string>

#include "JsonText.h"

namespace {

TEST(ReplyVerdict, ReadsTheTopLevelStatusOfOneJsonValue) {
  struct Case {
    const char* name;
    std::string text;
    bool json, success;
    int statuses;
  } cases[] = {
      {"plain", R"({"status":"SUCCESS"})", true, true, 1},
      {"byte-order mark", "\xEF\xBB\xBF{\"status\":\"SUCCESS\"}", true, true, 1},
      {"comments and trailing text", "/* c */ {\"status\" // k\n:\"SUCCESS\"} tail", true, true, 1},
      {"escaped key", R"({"st\u0061tus":"SUCCESS"})", true, true, 1},
      {"duplicated status", R"({"status":"SUCCESS","status":"fail"})", true, false, 2},
      {"nested status only", R"({"a":{"status":"SUCCESS"},"b":["SUCCESS"]})", true, false, 0},
      {"success elsewhere", R"({"status":"fail","msg":"SUCCESS"})", true, false, 1},
      {"status not a text", R"({"status":["SUCCESS"]})", true, false, 1},
      {"surrogate pair", R"({"status":"\ud83d\ude00"})", true, false, 1},
      {"not json", "SUCCESS", false, false, 0},
      {"trailing comma", R"({"status":"SUCCESS",})", false, false, 0},
      {"unterminated", R"({"status":"SUCCESS")", false, false, 0},
      {"lone high surrogate", R"({"status":"\ud83d"})", false, false, 0},
      {"control character", "{\"status\":\"SUC\x01" "CESS\"}", false, false, 0},
      {"bad number", R"({"n":01,"status":"SUCCESS"})", false, false, 0},
      {"open comment", R"({"status":"SUCCESS"} /*)", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const strJsonVerdict v = ReadReplyVerdict(c.text);
    EXPECT_EQ(v.bJson, c.json);
    EXPECT_EQ(v.StatusIs("SUCCESS"), c.success);
    EXPECT_EQ(v.nStatus, c.statuses);
  }
  EXPECT_EQ(ReadReplyVerdict(R"({"status":"\ud83d\ude00"})").strStatus, "\xF0\x9F\x98\x80");
}

TEST(ReplyVerdict, DeepNestingIsWalkedWithoutRecursion) {
  const int depth = 200000;
  const std::string text = "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"status\":\"SUCCESS\"}";
  EXPECT_TRUE(ReadReplyVerdict(text).StatusIs("SUCCESS"));
  EXPECT_FALSE(ReadReplyVerdict("{\"a\":" + std::string(depth, '[')).bJson);
}

}  // namespace
