// hold_locks KIND SECONDS FILE...: locks each FILE for writing, as a package manager locks its
// lists and its database, says "held" on standard output and lets the locks go after SECONDS, by
// ending. KIND is posix, a lock of the process, or ofd, a lock of the open file, whose holder the
// system does not name. Ends with status 1, holding nothing, where another process holds a lock on
// one of the FILEs, and with 2 on a wrong call.
#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

int main(int argc, char** argv) {
  const std::string_view kind = argc > 1 ? argv[1] : "";
  const std::string_view text = argc > 2 ? argv[2] : "";
  double seconds = -1;
  std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (argc < 4 || (kind != "posix" && kind != "ofd") || !(seconds >= 0)) {
    std::fputs("Usage: hold_locks posix|ofd SECONDS FILE...\n", stderr);
    return 2;
  }
  for (int n = 3; n < argc; ++n) {
    const int file = open(argv[n], O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
      std::fprintf(stderr, "hold_locks: %s: %s\n", argv[n], std::strerror(errno));
      return 2;
    }
    struct flock whole {};  // from the first byte to any end; no pid, as a lock of the file needs
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(file, kind == "ofd" ? F_OFD_SETLK : F_SETLK, &whole) != 0) return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return 0;
}
