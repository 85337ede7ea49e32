/*
 * Gives the three static Instance pointers their single definition; nothing here sets or clears
 * them.
 */
#include "game/character/mode_links.h"

namespace Kavo::Game {

vorrel::ContextStatic<MoveGridManageLink*> MoveGridManageLink::Instance;
vorrel::ContextStatic<ChangeBodyManageLink*> ChangeBodyManageLink::Instance;
vorrel::ContextStatic<HideAndSeekModeWindowLink*> HideAndSeekModeWindowLink::Instance;

}  // namespace Kavo::Game
