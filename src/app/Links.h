#pragma once

#include <QUrl>

// The pages the window's link areas open: the project's own documentation. Every address
// the program opens is defined in Links.cpp and nowhere else.
struct LinkTargets {
    QUrl img7;    // footer: the project page
    QUrl Image1;  // footer: how to use the tool
    QUrl img8;    // first editor page: what the parameters do
};

const LinkTargets& projectLinks();
