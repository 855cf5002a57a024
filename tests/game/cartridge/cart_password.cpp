// Subsystem 20, the password codec: the nibble table that the compressor
// and the expander read: the codec tests' values.
#include "brmk_layout.h"
#include "cart_data.h"
#include "password_model.h"

namespace fixturecart {

void lay_password(bench::Case& c) {
    bytes(c, brmk::password_nibble_table, {pwmodel::kFixtureTable.begin(), pwmodel::kFixtureTable.end()});
}

}  // namespace fixturecart
