// `cat` of one file, started as a program of its own: the peer a routine of the suite that
// writes or reads the same bytes is set against.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace bench {

class CatPeer {
 public:
  // cat source, its standard output opened as out is with open(2)'s flags.
  CatPeer(const std::string& source, const std::string& out, int flags) : source_(source) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 1, out.c_str(), flags, 0644);
  }
  ~CatPeer() { posix_spawn_file_actions_destroy(&actions_); }
  CatPeer(const CatPeer&) = delete;
  CatPeer& operator=(const CatPeer&) = delete;

  // One run to its end; false when cat could not be started or failed.
  bool Run() {
    char cat[] = "cat";
    char* argv[] = {cat, source_.data(), nullptr};
    pid_t child = 0;
    int status = 0;
    return posix_spawnp(&child, "cat", &actions_, nullptr, argv, environ) == 0 &&
           waitpid(child, &status, 0) == child && status == 0;
  }

 private:
  std::string source_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace bench
