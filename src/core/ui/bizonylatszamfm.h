#pragma once

#include <array>
#include <string>

#include "core/bizonylatszam.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace zerib::ui {
class DBGrid;
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

namespace zerib::core {

class Td;

// The mask editor of the administrator: the parts of a document number, their order and
// separators, composed into a mask and saved into every CEG row.
class Tbizonylatszamfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tbizonylatszamfm(Td& td);

    // The mask the editor starts from; the opener sets it, saving keeps the saved one.
    std::string CurrentMask;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    using Part = DocNumberPart;
    struct PartPanel {
        QFrame* panel = nullptr;
        QCheckBox* needed = nullptr;
        QComboBox* separator = nullptr;
        QLabel* sample = nullptr;
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
    };

    PartPanel& panel(Part part) { return parts_[static_cast<std::size_t>(part)]; }
    PartPanel makePanel(ui::FormBuilder& build, QWidget* parent, Part part, const char* name,
                        const char* question);
    void showLayout(const DocNumberLayout& layout);
    DocNumberLayout layoutOfPanels() const;
    void placePanels();
    void movePart(Part part, int step);
    void showYearSample();
    void typeMoved();
    void b_plClick();
    void composeClick();
    void b_mentesClick();

    Td& td_;
    db::Query q_biztipus;
    ui::DataSource ds_biztipus;
    std::array<PartPanel, DocNumberPartCount> parts_;
    // The part shown in each slot, top to bottom.
    std::array<Part, DocNumberPartCount> slots_{Part::Year, Part::Site, Part::Code, Part::Letter,
                                                Part::Number};
    int lastNumber_ = 0;

    QLabel* l_maxhossz;
    QLabel* l_formatum;
    QLabel* l_minta;
    QLabel* l_mintaszam;
    ui::RadioGroup* rg_ev;
    QLabel* l_telephely;
    QSpinBox* se_hossz;
    QCheckBox* cb_nullaz;
    QPushButton* b_pl;
    QPushButton* b_general;
    QPushButton* b_mentes;
    QPushButton* b_vissza;
    ui::DBGrid* g_biztip;
};

}  // namespace zerib::core
