#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "documents/ui/bizfelfm.h"
#include "entryformfixture.h"
#include "platform/ui/application.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// An invoice whose header names its customer by code, stored with "Bizonylat befejezése".
class StoreCustomerTest : public test::EntryFormFixture {
  protected:
    static void set(Tbizfelfm& form, const char* name, const std::string& value) {
        form.q_forgfej.FieldByName(name).SetAsString(value);
    }
    static void line(Tbizfelfm& form) {
        form.UjtetelClick(nullptr);
        form.q_forgsor.FieldByName("ARUKOD").SetAsString("A001");
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(1);
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
    }
    static void store(Tbizfelfm& form) {
        ui::runGuarded([&] { form.BizonylatbefejezeseClick(); });
    }
};

}  // namespace

TEST_F(StoreCustomerTest, AHeaderNamingNoCustomerIsNotStored) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        line(form);
        set(form, "UGYFELNEV", "Alfa Építő Kft.");
        set(form, "UGYFELADO", "23456787-2-41");
        set(form, "UGYFELADOALANY", "I");
        set(form, "FIZMOD", "2");
        // Neither an unknown code, nor one that only begins a customer's code, nor a text
        // longer than any code names a customer.
        for (const char* code : {"NINCS", "V00000", "V0000011111"}) {
            SCOPED_TRACE(code);
            set(form, "UGYFELKOD", code);
            messages.clear();
            store(form);
            EXPECT_EQ(messages, Lines{"Ügyfél kódja nincs a törzsben\n"});
            EXPECT_EQ(form.EntryPhase, "EDIT");
        }
        EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT not starting with 'TR' "
                         "and TIPUS = 'EBN'"),
                  Lines{"0"});
    });
}
