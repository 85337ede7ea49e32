/*
 * Names outcomes in lower case and compares match records through a copy whose wall-clock seconds
 * are levelled first.
 */
#include "bots/record.h"

namespace vorrel::bots {

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Win: return "win";
        case Outcome::Loss: return "loss";
        case Outcome::None: break;
    }
    return "none";
}

bool MatchRecord::SameRunAs(const MatchRecord& other) const {
    MatchRecord wallClockFree = other;
    // The defaulted == then covers all other fields, clients included.
    wallClockFree.wallSeconds = wallSeconds;
    return *this == wallClockFree;
}

}  // namespace vorrel::bots
