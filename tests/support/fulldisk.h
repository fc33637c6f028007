#pragma once

// The folder a file goes to is full the moment the file is written: its temporary name
// (text::PartialFileName) is a link to /dev/full, a device that answers every write with "no
// space left on device". A writer that wrote straight into its target would not notice; one
// that writes whole or not at all reports it and leaves the earlier file of the name as it
// was. The link goes with the object, if the writer has not removed it already.

#include <filesystem>
#include <system_error>

#include "platform/text/wholefile.h"

namespace zerib::test {

// A part of the message every writer gives then.
inline constexpr const char* kDiskFullMessage = "(betelt a lemez)";

class FullDisk {
  public:
    explicit FullDisk(const std::filesystem::path& target) : link_(text::PartialFileName(target)) {
        std::filesystem::create_symlink("/dev/full", link_);
    }
    ~FullDisk() {
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Whether anything is left under the temporary name.
    bool temporaryLeft() const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(link_, ignored));
    }

  private:
    std::filesystem::path link_;
};

}  // namespace zerib::test
