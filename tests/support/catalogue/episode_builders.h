// Test helpers that build episode records and lists and read them back.
#pragma once

#include "app/vektaris.h"
#include "records/episode.h"
#include "records/episode_pool.h"

#include <cstring>
#include <string>
#include <vector>

inline Vekt_Episode* makeEpisode(int32_t number, const char* title = "") {
    Vekt_Episode* e = New_Episode();
    e->episode_no = number;
    std::strncpy(e->title, title, sizeof e->title - 1);
    return e;
}

inline std::vector<int32_t> numbersOf(const Vekt_Episode* strt) {
    std::vector<int32_t> numbers;
    for (const Vekt_Episode* p = strt; p; p = p->next)
        numbers.push_back(p->episode_no);
    return numbers;
}

inline std::vector<std::string> titlesOf(const Vekt_Episode* strt) {
    std::vector<std::string> titles;
    for (const Vekt_Episode* p = strt; p; p = p->next)
        titles.push_back(p->title);
    return titles;
}

inline const Vekt_Episode* lastOf(const Vekt_Episode* strt) {
    while (strt && strt->next)
        strt = strt->next;
    return strt;
}

inline void freeList(Vekt_Episode*& strt, Vekt_Episode*& lst) {
    Free_Episodes(strt);
    strt = lst = nullptr;
}

// A list of its own, built with the list's insertion and freed at the end.
struct TestList {
    TestList() = default;
    explicit TestList(const std::vector<int32_t>& numbers) {
        for (int32_t n : numbers)
            add(n);
    }
    ~TestList() { freeList(strt, lst); }
    TestList(const TestList&) = delete;
    TestList& operator=(const TestList&) = delete;

    Vekt_Episode* add(int32_t number, const char* title = "") {
        Vekt_Episode* e = makeEpisode(number, title);
        TVektaris::Add_Episode(e, &strt, &lst);
        return e;
    }
    std::vector<int32_t> numbers() const { return numbersOf(strt); }

    Vekt_Episode* strt = nullptr;
    Vekt_Episode* lst = nullptr;
};

// Records numbered as given, each titled by its place ("#0", "#1", ...), inserted one at a
// time as the list's own insertion does it: the titles in the order it leaves them.
inline std::vector<std::string> insertedOneByOne(const std::vector<int32_t>& numbers) {
    TestList expected;
    for (size_t i = 0; i < numbers.size(); i++)
        expected.add(numbers[i], ("#" + std::to_string(i)).c_str());
    return titlesOf(expected.strt);
}
