// hold_locks KIND LIMIT FILE...: locks each FILE for writing, as a package manager locks its lists
// and its database, says "held" on standard output and holds the locks until it is sent SIGTERM,
// when it lets them go by ending with status 0: so a test lets them go once it has seen what it
// looks for. LIMIT only ends a hang: after LIMIT seconds it ends anyway, with status 3, saying so.
// With LIMIT 0 it lets them go at once, as a try to take them. KIND is posix, a lock of the
// process, or ofd, a lock of the open file, whose holder the system does not name. Ends with
// status 1, holding nothing, where another process holds a lock on one of the FILEs, and with 2
// on a wrong call.
#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

int main(int argc, char** argv) {
  const std::string_view kind = argc > 1 ? argv[1] : "";
  const std::string_view text = argc > 2 ? argv[2] : "";
  unsigned limit = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
  if (argc < 4 || (kind != "posix" && kind != "ofd") || error != std::errc() ||
      end != text.data() + text.size()) {
    std::fputs("Usage: hold_locks posix|ofd LIMIT FILE...\n", stderr);
    return 2;
  }
  // Blocked before the first lock, so that a SIGTERM sent at any time after "held" is waited for.
  sigset_t letGo;
  sigemptyset(&letGo);
  sigaddset(&letGo, SIGTERM);
  sigprocmask(SIG_BLOCK, &letGo, nullptr);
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
  if (limit == 0) return 0;
  const timespec most{static_cast<time_t>(limit), 0};
  while (sigtimedwait(&letGo, nullptr, &most) < 0)
    if (errno != EINTR) {
      std::fprintf(stderr, "hold_locks: not let go within %u s\n", limit);
      return 3;
    }
  return 0;
}
