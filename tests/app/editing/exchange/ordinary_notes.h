// Ordinary notes a user brings from outside: prose in twenty languages and
// scripts, right to left among them, and a chat with emoji, as text files in
// their code pages or UTF-8 and as RTF a word processor writes, from 6 KB to
// 100 KB. Every one must be taken as it is.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct Ordinary {
    std::string name;
    std::string bytes;
    size_t characters; // at least, as the control counts them
    bool rich;
};

std::vector<Ordinary> OrdinaryNotes(void);
