// Subsystem 8, sprites: the bucket routine the sprite table build's sort
// copies from the cartridge into work RAM and runs there.
#include "brmk_layout.h"
#include "cart_data.h"
#include "sprite_build_fixture.h"

namespace fixturecart {

void lay_sprites(bench::Case& c) { code(c, brmk::record_bucket_code_rom, spritefix::kBucketRoutine); }

}  // namespace fixturecart
