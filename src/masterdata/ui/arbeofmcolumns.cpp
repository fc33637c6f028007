/*
 * Builds the fields in which the user names the sheet column of each price and article value.
 * FieldGrid lays them out three to a line and returns each edit for its member pointer, from which
 * Input() later copies the text into ImportColumns. The price fields sit on p_ar, which
 * showPanels() can hide, and the article fields on a second panel that stays visible. Places
 * follow from the order of the calls, so a field inserted in the middle moves those after it.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "masterdata/ui/arbeofm.h"
#include "platform/ui/formbuilder.h"

namespace zerib::masterdata {

namespace {

constexpr ui::EditStyle kMovingArbeofmcolumns{ui::CharCase::Normal, false, true};
constexpr ui::EditStyle kColumn{ui::CharCase::Upper, false, true};

// A grid of captioned fields, filled left to right, three to a line.
class FieldGrid {
  public:
    // The grid starts without an owner; the caller must install it with setLayout() on the same
    // parent, which then owns it.
    FieldGrid(ui::FormBuilder& build, QWidget* parent) : build_(build), parent_(parent) {
        grid_ = new QGridLayout;
    }
    QGridLayout* grid() const { return grid_; }
    QLineEdit* column(std::string_view name, std::string_view caption) {
        QLineEdit* edit = build_.edit(name, kColumn, parent_);
        // Room for column letters up to two long, such as B or AC.
        edit->setMaxLength(2);
        edit->setFixedWidth(40);
        add(name, caption, edit);
        return edit;
    }
    void add(std::string_view name, std::string_view caption, QWidget* control) {
        // A field takes two grid columns, label and control. With count_ at 4, the fifth field,
        // row is 1 and col is 2, so its label goes to column 2 and its control to column 3.
        const int row = count_ / 3, col = (count_ % 3) * 2;
        grid_->addWidget(build_.label(std::string(name) + "_cim", caption, parent_), row, col);
        grid_->addWidget(control, row, col + 1);
        ++count_;
    }

  private:
    ui::FormBuilder& build_;
    QWidget* parent_;
    QGridLayout* grid_;
    int count_ = 0;
};

}  // namespace

void Tarbeofm::buildColumns(ui::FormBuilder& build) {
    p_ar = build.make<QWidget>("p_ar");
    FieldGrid prices(build, p_ar);
    e_devnem = build.edit("e_devnem", kColumn, p_ar);
    // Holds a currency code such as EUR, not a column letter, hence three characters.
    e_devnem->setMaxLength(3);
    e_arfolyam = build.edit("e_arfolyam", kMovingArbeofmcolumns, p_ar);
    b_devnem = build.button("b_devnem", "?", p_ar);
    auto* currency = new QHBoxLayout;
    currency->addWidget(e_devnem);
    currency->addWidget(e_arfolyam);
    currency->addWidget(b_devnem);
    // A grid cell takes one control, so the currency, its rate and the pick button are wrapped in
    // a box that counts as one field.
    auto* currencyBox = new QWidget(p_ar);
    currencyBox->setLayout(currency);
    prices.add("e_devnem", "Besz.devizanem, árfolyam:", currencyBox);
    e_devbeszar = prices.column("e_devbeszar", "Dev.besz.ár");
    e_devarakcio = prices.column("e_devarakcio", "Akc.dev.besz.");
    e_beszorzo = prices.column("e_beszorzo", " Besz.szorzó");
    e_szorzo = prices.column("e_szorzo", " Szorzó:");
    e_beszlista = prices.column("e_beszlista", " Ft.besz. lista ár");
    e_beszar = prices.column("e_beszar", "Besz.ár");
    e_eladar = prices.column("e_eladar", " nagyker.");
    e_eladark = prices.column("e_eladark", " kisker.");
    e_eladardev = prices.column("e_eladardev", " dev.elad");
    // Names the column that holds the sale currency, whereas e_devnem holds the purchase currency
    // itself.
    e_edevizanem = prices.column("e_edevizanem", "el. devnem");
    p_ar->setLayout(prices.grid());

    // Needs no member, as no other method shows or hides this panel.
    auto* data = new QWidget(build.body());
    FieldGrid article(build, data);
    e_nev = article.column("e_nev", "Név");
    e_nev2 = article.column("e_nev2", " név2");
    e_name = article.column("e_name", " name");
    e_afocsop = article.column("e_afocsop", "Főcsoport");
    e_csoport1 = article.column("e_csoport1", " csoport 1");
    e_csoport2 = article.column("e_csoport2", " csoport 2");
    e_kepnev = article.column("e_kepnev", "Nagy kép:");
    e_kiskepnev = article.column("e_kiskepnev", " kis kép");
    e_szkod = article.column("e_szkod", "Szállítói kód:");
    e_EAN = article.column("e_EAN", " EAN kód");
    e_vtsz = article.column("e_vtsz", " VTSZ:");
    e_suly = article.column("e_suly", " Nettó / db:");
    e_bsuly = article.column("e_bsuly", " Bruttó/db:");
    e_gysuly = article.column("e_gysuly", " Nettó/gyűjtő: ");
    e_gy_bsuly = article.column("e_gy_bsuly", " Bruttó/gyűjtő: ");
    e_r_suly = article.column("e_r_suly", " Raklap: ");
    e_dimx = article.column("e_dimx", "Szélesség:");
    e_dimy = article.column("e_dimy", "Magasság:");
    e_dimz = article.column("e_dimz", "Mélység:");
    e_csegyseg = article.column("e_csegyseg", " Karton:");
    e_csegyseg2 = article.column("e_csegyseg2", "Gyűjtőkarton:");
    e_csegyseg3 = article.column("e_csegyseg3", "Raklap:");
    data->setLayout(article.grid());
    build.column()->addWidget(p_ar);
    build.column()->addWidget(data);
}

}  // namespace zerib::masterdata
