#pragma once

// The building blocks of the application's controls.
#include "ui/Btn.h"
#include "ui/Check.h"
#include "ui/CoverView.h"
#include "ui/ImageFile.h"
#include "ui/TextEditorStyle.h"
