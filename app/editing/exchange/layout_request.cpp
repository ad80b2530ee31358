/*
 * Packs a text for the layout helper into one block and reads it back: the head (magic, way, both
 * sizes and the packed record), then the base text, then the text, back to back. The reader checks
 * the head against the block's size before it takes any pointer, and the texts it returns point
 * into the block.
 */
#include "layout_request.h"

#include <cstring>

bool IsAppendingWay(int way)
{
    // Only these three ways add to what the note already holds.
    return way == TEXT_WAY_APPEND_RICH || way == TEXT_WAY_APPEND_PLAIN ||
           way == TEXT_WAY_APPEND_REPLACE;
}

std::string MakeLayoutRequest(const ZettlyRecord &record, int way, const char *text,
                              size_t textBytes, const char *base, size_t baseBytes)
{
    if (!text)
        textBytes = 0;
    if (!base)
        baseBytes = 0;
    // Capping each size at half the 32-bit range keeps both sizes within their fields and keeps
    // their sum from wrapping.
    if (textBytes > UINT32_MAX / 2 || baseBytes > UINT32_MAX / 2)
        return std::string();
    LayoutRequestHead head;
    std::memset(&head, 0, sizeof head);
    head.magic = LAYOUT_REQUEST_MAGIC;
    head.way = (uint32_t)way;
    head.baseBytes = (uint32_t)baseBytes;
    head.textBytes = (uint32_t)textBytes;
    PackZettlyRecord(&record, head.record);
    std::string block((const char *)&head, sizeof head);
    block.append(base ? base : "", baseBytes);
    block.append(text ? text : "", textBytes);
    return block;
}

int ReadLayoutRequest(const uint8_t *block, size_t size, LayoutRequest *out)
{
    LayoutRequestHead head;
    if (!block || size < sizeof head)
        return -1;
    std::memcpy(&head, block, sizeof head);
    size_t room = size - sizeof head;
    // Subtracting rather than adding keeps the check from wrapping: with 10 bytes after the head,
    // a base of 4 and a text of 6 pass, but a text of 7 fails.
    if (head.magic != LAYOUT_REQUEST_MAGIC || head.way >= TEXT_WAYS || head.baseBytes > room ||
        head.textBytes > room - head.baseBytes)
        return -1;
    UnpackZettlyRecord(head.record, &out->record);
    SanitiseZettlyRecord(&out->record, ZETTLY_SANITISE_KEEP_GROUP);
    out->way = (int)head.way;
    out->base = (const char *)block + sizeof head;
    out->baseBytes = head.baseBytes;
    out->text = out->base + head.baseBytes;
    out->textBytes = head.textBytes;
    return 0;
}
