// The boss flow: level 20 of the object level (cart_bosses.cpp), where the
// hover boss rises, chases the player and attacks, takes eight hits from
// his stomps, falls, explodes, lands and ends the level.
#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

FIXTURE_FLOW(boss, 9000) {
}
