; A hand-written script for the host tests.
@version 100000
@generator "hand"
@asm_entry 1
@api_import apiCreateStr 0
@api_import apiWriteLn 1
@api_import apiWrite 2
@func_map "void main()" 1 0
@func_map "void twice()" 9 0
@func_map "void boom()" 16 0
@set_mem 100 "hello, world"
@end
set_stack 100 STR
external_call 0 1
external_call 2 1
clear_stack 1
set_stack 42 INT
external_call 2 1
set_stack 0 INT
return
set_stack 42 INT
set_stack 2 INT
multiply
external_call 2 1
clear_stack 1
set_stack 0 INT
return
set_stack 1 INT
set_stack 0 INT
divide
return
