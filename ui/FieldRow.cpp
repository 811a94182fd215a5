#include "ui/FieldRow.h"

namespace sx::ui
{

// The row's box, caption, editor and button come with inspector editing.
FieldRow::FieldRow (int field, Main&)
    : fieldIndex (field)
{
}

} // namespace sx::ui
