/*
 * Turns one section of a README into blocks of lines and hands its shell lines to a test.
 * readmeBlocks scans the file once, tracking whether it is in the section and in a block; its
 * result is what ReadmeSteps searches, by line prefix or by language. take records what it gives
 * out, so untaken, called last, shows the steps a test has skipped.
 */
#include "readmesection.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zerib::test {

std::vector<ReadmeBlock> readmeBlocks(const std::filesystem::path& readme, std::string_view title) {
    std::ifstream in(readme);
    std::vector<ReadmeBlock> blocks;
    bool inSection = false;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        // Tested before headings, so a shell comment such as "## build" inside a collected block
        // stays one of its lines and does not end the section.
        if (inBlock) {
            if (line.starts_with("```"))
                inBlock = false;
            else
                blocks.back().lines.push_back(line);
            continue;
        }
        if (line.starts_with("## ")) {
            inSection = std::string_view(line).substr(3) == title;
            continue;
        }
        if (inSection && line.starts_with("```")) {
            blocks.push_back({line.substr(3), {}});
            inBlock = true;
        }
    }
    return blocks;
}

std::string replacedAll(std::string text,
                        const std::vector<std::pair<std::string, std::string>>& pairs) {
    // The search resumes behind the inserted text, so "db" to "mydb" turns "db db" into "mydb
    // mydb" and ends. No "from" may be empty.
    for (const auto& [from, to] : pairs)
        for (auto at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

ReadmeSteps::ReadmeSteps(std::vector<ReadmeBlock> blocks,
                         std::vector<std::pair<std::string, std::string>> replacements)
    : blocks_(std::move(blocks)), replacements_(std::move(replacements)) {}

std::string ReadmeSteps::take(std::string_view prefix) {
    std::vector<std::string> found;
    for (const ReadmeBlock& b : blocks_)
        if (b.language == "sh")
            for (const std::string& line : b.lines)
                if (line.starts_with(prefix)) found.push_back(line);
    EXPECT_EQ(found.size(), 1u) << "shell lines of the README that start with " << prefix;
    if (found.size() != 1) return {};
    // Kept as the README has it, before the replacements, because untaken compares with the
    // unreplaced lines.
    taken_.insert(found[0]);
    return replacedAll(found[0], replacements_);
}

std::vector<std::string> ReadmeSteps::block(std::string_view language) const {
    std::vector<std::string> out;
    int count = 0;
    for (const ReadmeBlock& b : blocks_)
        if (b.language == language) {
            ++count;
            for (const std::string& line : b.lines) out.push_back(replacedAll(line, replacements_));
        }
    EXPECT_EQ(count, 1) << "README blocks in " << language;
    return out;
}

std::vector<std::string> ReadmeSteps::untaken() const {
    std::vector<std::string> out;
    for (const ReadmeBlock& b : blocks_)
        if (b.language == "sh")
            for (const std::string& line : b.lines)
                if (!taken_.contains(line)) out.push_back(line);
    return out;
}

}  // namespace zerib::test
