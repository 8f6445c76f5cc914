-- interface elements of an earlier run
return { { { 1, 2, 4, 3 } } }
