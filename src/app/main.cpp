/*
 * Passes the process's arguments to app::Main and returns its exit code.
 */
#include "app/game_main.h"

int main(int argc, char** argv) { return app::Main(argc, argv); }
