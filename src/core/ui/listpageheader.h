#pragma once

#include <string>

#include "core/logosize.h"
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

namespace zerib::core {

class Td;

// The page header that every list layout prints: on the left the company logo and the own
// company's name; in the middle the report title and the period under it; on the right the
// print time, the page number and who made the list.
class ListPageHeader {
  public:
    // How the right-hand block is labelled.
    enum class Labels {
        MadeAt,    // "Készült: " and "Lapszám: " (most lists)
        ListDate,  // "Lista kelte:" and "Oldal:" (the document summaries)
    };
    struct Options {
        Labels labels = Labels::MadeAt;
        int logoHeight = 50;
        LogoRounding rounding = LogoRounding::HalfAwayFromZero;
        double height = 76;  // the band's height
        // The logo prints on a dot-matrix printer too.
        bool logoOnMatrix = false;
    };

    // Adds the page-header band to the layout. The header keeps pointers into the layout and
    // a source on Td.q_ceg: it lives as long as the layout (a member of it).
    ListPageHeader(report::Report& layout, Td& td, Options options);
    ListPageHeader(report::Report& layout, Td& td) : ListPageHeader(layout, td, Options{}) {}
    ListPageHeader(const ListPageHeader&) = delete;
    ListPageHeader& operator=(const ListPageHeader&) = delete;

    // Called from the layout's before-print event: re-reads the own-company row, loads and
    // sizes the logo (none without the picture file or on a dot-matrix printer, and no
    // error either), and shows who made the list.
    void BeforePrint(const std::string& madeBy);
    // The period under the title: from + " -> " + to.
    void SetPeriod(const std::string& from, const std::string& to);

    report::Band* band;
    report::Image* i_logo;
    report::SystemData* qrs_cim;  // the layout's title
    report::Label* qrl_idoszak;
    report::Label* qrl_vkivolt;

  private:
    Td& td_;
    Options options_;
    report::DatasetSource companyRows_;
};

}  // namespace zerib::core
