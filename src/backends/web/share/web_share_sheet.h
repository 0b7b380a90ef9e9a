#pragma once
// The browser's share sheet: the picture goes to the Web Share API as a file, with the texts
// (on a phone: the system's share sheet). Where the browser cannot share files, the picture is
// offered as a download instead. A player who closes the sheet has shared nothing; that is not
// an error.
#include "platform/share_sheet.h"

namespace backends::web {

class WebShareSheet : public platform::ShareSheet {
 public:
  void Share(const platform::ShareContent& content) override;
};

}  // namespace backends::web
