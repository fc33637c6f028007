#pragma once
// The labels a test gives the documents it stores: the numbers the counters gave them read back
// under those labels, so that a test's tables name its documents as it does.

#include <map>
#include <string>
#include <vector>

namespace zerib::test {

class DocLabels {
  public:
    void add(const std::string& number, const std::string& label) {
        labels_[number] = label;
        numbers_[label] = number;
    }
    // The number stored under the label.
    const std::string& number(const std::string& label) const { return numbers_.at(label); }
    // The text with every labelled number replaced by its label.
    std::string operator()(std::string text) const {
        for (const auto& [number, label] : labels_)
            for (std::size_t at = text.find(number); at != std::string::npos;
                 at = text.find(number, at + label.size()))
                text.replace(at, number.size(), label);
        return text;
    }
    std::vector<std::string> operator()(std::vector<std::string> texts) const {
        for (std::string& text : texts) text = (*this)(text);
        return texts;
    }

  private:
    std::map<std::string, std::string> labels_;
    std::map<std::string, std::string> numbers_;
};

}  // namespace zerib::test
