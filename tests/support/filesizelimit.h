#pragma once

// A file-size limit in force while the object lives: every file the test process writes may
// grow to `bytes`; a write beyond it fails (EFBIG) instead of killing the process, as a full
// disk or a quota would stop it midway. A writer that writes straight into its target leaves
// the file cut short there; one that writes whole or not at all leaves nothing new.

#include <sys/resource.h>

#include <csignal>

namespace zerib::test {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*handler_)(int) = nullptr;
};

}  // namespace zerib::test
