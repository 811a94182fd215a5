#pragma once

// The building blocks of the application's controls.
#include "ui/widgets/Btn.h"
#include "ui/widgets/Check.h"
#include "ui/widgets/CoverView.h"
#include "ui/widgets/ImageFile.h"
#include "ui/look/TextEditorStyle.h"
