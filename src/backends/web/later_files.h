#pragma once
// The assets the page loads after the first frame (onestroke-later.data, see web/index.html):
// the page says when they are all in the file system.
#include <functional>

namespace backends::web {

// `arrived` runs once the page has put the later files in place; the next frame follows at once.
void OnLaterFilesArrived(std::function<void()> arrived);

}  // namespace backends::web
