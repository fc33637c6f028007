#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "masterdata/arbeoar.h"

// The article step of the price-list import: finds the articles a row's identifier names,
// creates or refreshes the article from the row's cells and creates the groups it names.
namespace zerib::masterdata {

class ImportArticleStep {
  public:
    ImportArticleStep(core::Td& td, const PriceImportInput& input, const std::string& keyColumn,
                      bool apply);
    ~ImportArticleStep();
    ImportArticleStep(const ImportArticleStep&) = delete;
    ImportArticleStep& operator=(const ImportArticleStep&) = delete;

    // Row n with identifier key: the article data step where it applies, then the articles
    // the identifier names.
    std::vector<ImportArticle> Run(const sheet::Worksheet& sheet, int n, const std::string& key,
                                   double& vatRate, PriceImportLog& log,
                                   PriceImportCounters& counters,
                                   std::vector<ImportWrittenRow>& written);

  private:
    struct Found;
    struct Statements;
    Found lookup(const std::string& key);
    void write(const sheet::Worksheet& sheet, int n, const std::string& key, const Found& found,
               double& vatRate, std::vector<ImportWrittenRow>& written);
    // The group code exists in the table; inserted (with the extra values) when not.
    void ensureGroup(const std::string& table, const std::string& code,
                     const std::string& mainGroup, std::vector<ImportWrittenRow>& written);

    core::Td& td_;
    const PriceImportInput& input_;
    std::string keyColumn_;
    bool apply_;
    bool refresh_;
    int keyLength_ = 0;
    int nevLength_ = 0, nev2Length_ = 0, nameLength_ = 0, kepnevLength_ = 0, kiskepnevLength_ = 0;
    std::set<std::string> knownGroups_;  // table + "|" + code
    std::unique_ptr<Statements> s_;
};

}  // namespace zerib::masterdata
