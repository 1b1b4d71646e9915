/*
 * Keeps one global, non-owning source pointer; Get returns null until Set stores one.
 */
#include "cashout/SRedeemSource.h"

namespace SRedeem {

namespace {
SRedeemSource* g_source = nullptr;
}

void SRedeemSource::Set(SRedeemSource* source) { g_source = source; }
SRedeemSource* SRedeemSource::Get() { return g_source; }

}  // namespace SRedeem
