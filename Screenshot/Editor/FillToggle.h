// The toggle between outlined and filled shapes, a "Fill" cell marked while filling is on.
#pragma once

#include "IconButton.h"

class ToolState;

class FillToggle : public IconButton {
    Q_OBJECT

public:
    explicit FillToggle(ToolState &tools, QWidget *parent = nullptr);

private:
    void sync();

    ToolState &tools;
};
