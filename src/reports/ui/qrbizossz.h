#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "reports/bizossz2.h"
#include "reports/bizossz2layout.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// The layouts of the document summary, one family: the common page header, a column header
// with the titles of the first level and a child band with those of the line level, up to
// three group levels with headers and footers, the detail band and the summary memo with the
// totals per currency. The layout of a breakdown differs from its siblings only in its group
// expressions and in what its levels and rows print; which bands show, and where a row joins
// the totals, the breakdown's plan says (Bizossz2BandPlanOf).
//
// The rows are q_bizossz, which the form hands the statement of its run before each output.
class Tqrbizossz : public report::Report {
  public:
    ~Tqrbizossz() override;

    // Set by the form before every run.
    int Breakdown = 0;
    bool SupplierFacing = false;
    std::string MadeBy;  // qrl_vkivolt
    void SetHeaderTexts(const Bizossz2HeaderTexts& texts);

    db::Query q_bizossz;
    core::ListPageHeader& header() { return *header_; }
    report::Label* qrl_ugyfel;
    report::Label* qrl_egyeb;
    report::Label* qrl_mifele;
    report::Memo* qrm_osszesen;

    // The totals of the last run (the currency block and the document count).
    const Bizossz2Totals& Totals() const { return totals_; }
    Bizossz2Layout Kind() const { return kind_; }

  protected:
    Tqrbizossz(core::Td& td, Bizossz2Layout kind);

  private:
    enum class Level {
        TypeCurrency,
        Document,
        CustomerAddress,
        CustomerCurrency,
        Customer,
        Article,
        ArticleGroup,
        Tariff,
        CustomerGroup
    };
    enum class Rows { Line, Document, Article, Type };
    struct LevelDef {
        const char* expression;
        Level level;
    };
    struct Amounts {
        report::Label *quantity, *netForeign, *currency, *netHuf, *grossHuf;
    };
    struct Cell {
        report::Label* label;
        std::function<std::string()> text;
    };
    struct LevelBands {
        Level level;
        std::string expression;  // as designed, over every column the level may have
        report::GroupBand* head;
        report::Band* foot;
        report::Label *key, *number, *rate, *second, *footKey, *footNumber;
        Amounts headAmounts, footAmounts;
    };

    static std::vector<LevelDef> levelsOf(Bizossz2Layout kind);
    static Rows rowsOf(Bizossz2Layout kind);

    void buildTitles();
    void buildLevel(std::size_t index, const LevelDef& def);
    void buildDetail();
    void buildSummary();
    Amounts addAmounts(report::Band& band, const std::string& prefix, double top);
    report::Label& cell(report::Band& band, const std::string& name, double left, double width,
                        double top = 1);
    void showAmounts(const Amounts& labels, const Bizossz2Amounts& values, bool showQuantity,
                     bool total, bool ftToo) const;

    void beforePrintReport();
    // The group expression over the columns the result has: a breakdown's statement leaves
    // out the columns of the levels it does not print.
    std::string presentTerms(const std::string& expression) const;
    void headBeforePrint(LevelBands& level, int slot, bool& print);
    void footBeforePrint(LevelBands& level, int index, bool& print);
    void detailBeforePrint(bool& print);

    std::string text(const char* field) const;
    double number(const char* field) const;
    Bizossz2Amounts rowAmounts() const;
    std::string keyText(Level level);
    std::string footText(Level level);
    bool keepsCurrency() const;

    core::Td& td_;
    Bizossz2Layout kind_;
    std::unique_ptr<core::ListPageHeader> header_;
    std::vector<LevelBands> levels_;
    report::Band* columns_;
    report::Band* titles_;
    report::Band* detail_;
    std::vector<report::Label*> documentTitles_;
    std::vector<Cell> cells_;
    report::Label* qrl_mindossz = nullptr;
    Bizossz2BandPlan plan_;
    Bizossz2Totals totals_;
    Bizossz2CodeName typeNames_;
    Bizossz2CodeName paymentNames_;
};

// The layouts by the families of breakdowns they print.
class Tqrbizosszb2 : public Tqrbizossz {
  public:
    explicit Tqrbizosszb2(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrbizosszb2) {}
};
class Tqrifu : public Tqrbizossz {
  public:
    explicit Tqrifu(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifu) {}
};
class Tqrifuc : public Tqrbizossz {
  public:
    explicit Tqrifuc(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifuc) {}
};
class Tqrifc : public Tqrbizossz {
  public:
    explicit Tqrifc(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifc) {}
};
class Tqrifcs : public Tqrbizossz {
  public:
    explicit Tqrifcs(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifcs) {}
};
class Tqrifvtsz : public Tqrbizossz {
  public:
    explicit Tqrifvtsz(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifvtsz) {}
};
class Tqrifucsop : public Tqrbizossz {
  public:
    explicit Tqrifucsop(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifucsop) {}
};
class Tqrifucs : public Tqrbizossz {
  public:
    explicit Tqrifucs(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifucs) {}
};
class Tqrifucsuc : public Tqrbizossz {
  public:
    explicit Tqrifucsuc(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifucsuc) {}
};
class Tqrifucsc : public Tqrbizossz {
  public:
    explicit Tqrifucsc(core::Td& td) : Tqrbizossz(td, Bizossz2Layout::Tqrifucsc) {}
};

}  // namespace zerib::reports
