/*
 * Gives tests two fixed sets of colours to apply: the light one comes from the current style, so
 * it needs a running QApplication, while the dark one is spelled out.
 */
#pragma once

// A light and a dark palette, as a desktop theme would give them.

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace krel::test {

inline QPalette lightPalette() { return QApplication::style()->standardPalette(); }

inline QPalette darkPalette()
{
    // Roles not set below keep what a default-constructed QPalette gives them. setColor without a
    // colour group sets active, inactive and disabled alike, so disabled text has the same colour
    // as enabled text here.
    QPalette p;
    p.setColor(QPalette::Window, QColor(50, 50, 52));
    p.setColor(QPalette::WindowText, QColor(236, 236, 236));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 42));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(60, 60, 62));
    p.setColor(QPalette::ButtonText, QColor(236, 236, 236));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, QColor(80, 80, 82));
    p.setColor(QPalette::Light, QColor(90, 90, 92));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    return p;
}

} // namespace krel::test
