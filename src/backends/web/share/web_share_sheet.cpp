/*
 * Reads a picture file whole and passes it with its texts to the page, which opens the share sheet
 * or falls back to a download. The page copies everything before the call returns, so the sheet
 * can stay open after the C++ buffers are gone. The outcome is only logged.
 */
#include "backends/web/share/web_share_sheet.h"

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/log.h"

namespace backends::web {
namespace {

// clang-format off
EM_JS(void, web_share_file, (const char* nameText, const char* typeText, const void* bytes,
                             int size, const char* titleText, const char* bodyText), {
  var name = UTF8ToString(nameText);
  var type = UTF8ToString(typeText);
  var title = UTF8ToString(titleText);
  var text = UTF8ToString(bodyText);
  var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], { type: type });
  function download(why) {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The download reads the object URL after the click has returned, so the URL is kept for a
    // minute before its memory is released.
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    console.log("Share: " + why + ", the picture " + name + " is offered as a download");
  }
  var file = new File([blob], name, { type: type });
  var data = { files: [file], title: title, text: text };
  if (!navigator.canShare || !navigator.canShare(data)) {
    download("this browser cannot share files");
    return;
  }
  navigator.share(data).then(function () {
    console.log("Share: the picture " + name + " was handed to the share sheet");
  }, function (e) {
    // Closing the sheet rejects the promise as well; it must not trigger the download meant for
    // real failures.
    if (e && e.name === "AbortError") {
      console.log("Share: the share sheet was closed");
    } else {
      download("the share sheet failed (" + (e && e.message) + ")");
    }
  });
});
// clang-format on

}  // namespace

void WebShareSheet::Share(const platform::ShareContent& content) {
  std::ifstream in(content.filePath, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) bytes.clear();
  // An empty file is treated like an unreadable one: nothing is shared.
  if (bytes.empty()) {
    platform::Log::Error("Share: cannot read " + content.filePath);
    return;
  }
  std::string name = std::filesystem::path(content.filePath).filename().string();
  std::string type = content.mimeType.empty() ? "image/png" : content.mimeType;
  if (!content.text.empty()) platform::Log::Info("Share text: " + content.text);
  // An empty title falls back to the subject.
  web_share_file(name.c_str(), type.c_str(), bytes.data(), int(bytes.size()),
                 (content.title.empty() ? content.subject : content.title).c_str(),
                 content.text.c_str());
}

}  // namespace backends::web
