#pragma once

#include <string>

#include "masterdata/torzsacsop1.h"
#include "masterdata/ui/torzsfm.h"

// The code-table editor of the article groups (SZ_ACSOP1): the generic editor with the checks
// of a group's minimum-price settings, and the re-pricing of the group's articles after its
// margins changed.
namespace zerib::masterdata {

class Ttorzs_acsop1fm : public Ttorzsfm {
    Q_OBJECT
  public:
    explicit Ttorzs_acsop1fm(core::Td& td);

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    GroupMargins marginsOf(const db::Dataset& rows) const;
    void checkMinimumPrice(db::Dataset& rows);
    void repriceAfterStore(const GroupMargins& stored, const std::string& code,
                           const std::string& name);

    core::Td& td_;
    std::string mode_ = "browse";
    GroupMargins before_;
    bool hasPurchaseMultiplier_ = false;
};

// Registers the article-group editor as the maintenance window of SZ_ACSOP1.
void RegisterArticleGroupEditor();

}  // namespace zerib::masterdata
