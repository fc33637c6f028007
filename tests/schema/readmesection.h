#pragma once
// The steps of a README section, read from its fenced blocks, so that a test runs what a reader
// of the README types rather than a copy of it that may drift.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zerib::test {

struct ReadmeBlock {
    std::string language;  // the word after the opening fence
    std::vector<std::string> lines;
};

// The fenced blocks between the heading "## <title>" and the next heading of that level; none
// when the README has no such section.
std::vector<ReadmeBlock> readmeBlocks(const std::filesystem::path& readme, std::string_view title);

// The text with every "from" replaced by its "to", the pairs taken in order.
std::string replacedAll(std::string text,
                        const std::vector<std::pair<std::string, std::string>>& pairs);

// The shell lines ("sh" blocks) of a section, each given out once, with the example's names
// replaced by those of the test.
class ReadmeSteps {
  public:
    ReadmeSteps(std::vector<ReadmeBlock> blocks,
                std::vector<std::pair<std::string, std::string>> replacements);

    // The one shell line that starts with prefix, replaced; empty (and a test failure) when
    // there is none or more than one.
    std::string take(std::string_view prefix);
    // The lines of the one block in that language, replaced.
    std::vector<std::string> block(std::string_view language) const;
    // The shell lines not given out yet, as written in the README.
    std::vector<std::string> untaken() const;

  private:
    std::vector<ReadmeBlock> blocks_;
    std::vector<std::pair<std::string, std::string>> replacements_;
    std::set<std::string> taken_;
};

}  // namespace zerib::test
