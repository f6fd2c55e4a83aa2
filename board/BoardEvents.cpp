/*
 * Turns board events into short text. describe walks a batch in order, takes each name from
 * eventName and adds the one detail that suits the type: a list's length, a sound's file name, an
 * effect number or a cell. Piece ids are left out, so events of different pieces in the same cell
 * can read alike.
 */
#include "board/BoardEvents.h"

// The switch has no default, so compilers that warn about unhandled enumerators point at a new
// event type left out here. A value outside the enum falls through to "?".
const char* eventName(BoardEventType type) {
    switch (type) {
        case BoardEventType::ReportBlast: return "ReportBlast";
        case BoardEventType::ReportBreak: return "ReportBreak";
        case BoardEventType::ReportAffected: return "ReportAffected";
        case BoardEventType::ReportCandysCrash: return "ReportCandysCrash";
        case BoardEventType::ReportMatchBoxEffect: return "ReportMatchBoxEffect";
        case BoardEventType::Sound: return "Sound";
        case BoardEventType::PieceHidden: return "PieceHidden";
        case BoardEventType::PieceVanishing: return "PieceVanishing";
        case BoardEventType::PieceRemoved: return "PieceRemoved";
        case BoardEventType::IceBroken: return "IceBroken";
        case BoardEventType::IceAdded: return "IceAdded";
        case BoardEventType::NumberChanged: return "NumberChanged";
        case BoardEventType::PaperFlies: return "PaperFlies";
        case BoardEventType::PieceReplaced: return "PieceReplaced";
        case BoardEventType::StoneHit: return "StoneHit";
        case BoardEventType::GhostFainted: return "GhostFainted";
        case BoardEventType::GhostDying: return "GhostDying";
        case BoardEventType::GhostRevived: return "GhostRevived";
        case BoardEventType::GhostRested: return "GhostRested";
        case BoardEventType::GhostAte: return "GhostAte";
        case BoardEventType::EffectSet: return "EffectSet";
        case BoardEventType::EffectRemoved: return "EffectRemoved";
        case BoardEventType::PlusFired: return "PlusFired";
        case BoardEventType::RainbowFired: return "RainbowFired";
        case BoardEventType::CrossFired: return "CrossFired";
        case BoardEventType::RopeHit: return "RopeHit";
    }
    return "?";
}

std::string describe(const EventBatch& batch) {
    std::string out;
    for (const BoardEvent& e : batch.events) {
        if (!out.empty()) out += ' ';
        out += eventName(e.type);
        switch (e.type) {
            case BoardEventType::ReportAffected:
            // For these reports `a` is the length EventBatch::report stored, so a group of three
            // reads "[3]".
            case BoardEventType::ReportCandysCrash: out += "[" + std::to_string(e.a) + "]"; break;
            case BoardEventType::Sound: {
                // A null pointer can't become a std::string, so an event without a file prints as
                // "Sound()".
                std::string file = e.sound ? e.sound : "";
                const auto slash = file.find_last_of('/');
                // Only the part after the last slash is kept: "sound/pop.mp3" reads "(pop.mp3)".
                out += "(" + (slash == std::string::npos ? file : file.substr(slash + 1)) + ")";
                break;
            }
            case BoardEventType::ReportMatchBoxEffect: out += "(" + std::to_string(e.a) + ")"; break;
            // An event that was given no cell prints the default, "(-1,-1)".
            default: out += "(" + std::to_string(e.cell.ix) + "," + std::to_string(e.cell.iy) + ")"; break;
        }
    }
    return out;
}
