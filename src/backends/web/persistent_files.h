#pragma once
// The browser build's durable files. The data folder is kept in IndexedDB (an IDBFS mount, read
// before the game starts; see persistent_files.js), and every change is written back to the
// database after the frame that made it.
//
// The preference store's API is synchronous and the browser's database is not, so a store write
// cannot wait for IndexedDB inside the call. A write is therefore reported done to the player
// by the frames that follow it: after a frame that changed a file, the page starts the write-back
// and runs no further frame until IndexedDB has confirmed it. Nothing the game shows after a
// save (a next level, a switched setting staying switched) is drawn before that save is
// durable, and a reload or a closed tab after it loses nothing. A tab closed within the
// write-back itself (a few milliseconds) may lose that last change; hiding the tab also starts a
// write-back.
namespace backends::web {

class PersistentFiles {
 public:
  // The folder kept in IndexedDB.
  static const char* Root() { return "/onestroke"; }
  // Starts writing the changed files back to IndexedDB, if any changed.
  static void PersistChanges();
  // True while a write-back runs (for at most 2 s, so a database that never answers cannot stop
  // the game): the game then waits for it before its next frame.
  static bool Persisting();
};

}  // namespace backends::web
