#include "outside_text.h"

#include "rich_text_door.h"

namespace {

// The control writes other control characters out raw, and a saved text
// holding them no longer reads whole by its shape alone.
void TakePlainText(const char *text, size_t bytes, std::string *plain)
{
    plain->clear();
    plain->reserve(bytes);
    for (size_t i = 0; text && i < bytes; ++i) {
        unsigned char c = (unsigned char)text[i];
        if ((c >= 0x20 && c != 0x7F) || c == '\t' || c == '\r' || c == '\n')
            plain->push_back((char)c);
    }
}

} // namespace

void PlanOutsideText(const char *text, size_t bytes, bool mayBeRich, OutsideTextPlan *plan)
{
    plan->richVerdict = RICH_TEXT_NOT_RTF;
    plan->rich.clear();
    plan->refusal = RICH_TEXT_OK;
    plan->plain.clear();
    if (bytes > OUTSIDE_TEXT_BYTES) {
        plan->refusal = RICH_TEXT_TOO_LARGE;
        return;
    }
    if (mayBeRich) {
        plan->richVerdict = RewriteRichText(text, bytes, &plan->rich);
        if (plan->richVerdict == RICH_TEXT_OK)
            plan->richVerdict = CheckRichText(plan->rich.data(), plan->rich.size());
        if (plan->richVerdict != RICH_TEXT_OK)
            plan->rich.clear();
        if (plan->richVerdict == RICH_TEXT_OK) {
            // What the writer wrote is what the note holds and what its
            // saves and exports carry: a picture the filter made a whole
            // metafile of counts as the metafile.
            if (plan->rich.size() > OUTSIDE_TEXT_BYTES)
                plan->refusal = RICH_TEXT_TOO_LARGE;
            return;
        }
    }
    TakePlainText(text, bytes, &plan->plain);
}
