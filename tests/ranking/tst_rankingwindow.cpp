// ui test written below
