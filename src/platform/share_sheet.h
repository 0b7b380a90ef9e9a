#pragma once
// The share sheet: hands a file and the texts that go with it to the system, which lets the
// player pass them on (to a messenger, a social network, a folder). The call returns at once;
// whether the player shared or cancelled is not reported back.
#include <string>

namespace platform {

struct ShareContent {
  std::string filePath;  // the file to share, e.g. a picture in the temporary cache
  std::string mimeType;  // "" lets the system tell the kind from the file
  std::string subject;   // for targets with a subject line (mail)
  std::string text;      // the message that goes with the file
  std::string title;     // the title of the sheet itself
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void Share(const ShareContent& content) = 0;
};

}  // namespace platform
