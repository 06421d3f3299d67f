// Core code links QtCore and QtSql only: widgets and GUI types belong to the
// windows layer (src/app).
#error "core code must not use widgets or GUI types"
