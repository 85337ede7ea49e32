/*
 * Turns a result into a lower-case word, "none" for anything but a win or loss.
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

}  // namespace vorrel::bots
