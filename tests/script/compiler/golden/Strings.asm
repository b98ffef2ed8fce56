@version		100000 
@generator		"vcompiler"
@asm_entry			013
@asm_count			60
@set_mem			016		"Hello, "
@set_mem			026		"Korvane"
@set_mem			036		"Kor"
@set_mem			042		"starts with Kor"
@set_mem			060		"done"
@api_count			16
@api_import			apiStrLen			00
@api_import			apiLeft			01
@api_import			apiCreateStr			02
@api_import			apiStrCat			03
@api_import			apiIntToStr			04
@api_import			apiFltToStr			05
@api_import			apiWrite			06
@api_import			apiWriteLn			07
@api_import			apiReadLn			08
@api_import			apiReadInt			09
@api_import			apiReadFlt			10
@api_import			apiStrToInt			11
@api_import			apiStrToFlt			12
@api_import			apiStrCmp			13
@api_import			apiClone			14
@api_import			apiRand			15
@var_map			name		4		STR
@var_map			length		8		INT
@func_map			"string main()"		013		0
@end

001  set_stack 		0	INT
002  set_stack 		16	STR
003  external_call 		2	1
004  set_stack 		0	INT
005  push_stack 		4	STR
006  add
007  external_call 		3	2
008  add
009  external_call 		7	1
010  clear_stack 		1
011  set_stack 		0	INT
012  return
013  set_stack 		26	STR
014  external_call 		2	1
015  pop_stack 		4	STR
016  set_stack 		0	INT
017  push_stack 		4	STR
018  add
019  set_stack 		0	INT
020  set_stack 		1	INT
021  add
022  call 		1	2
023  clear_stack 		1
024  set_stack 		0	INT
025  set_stack 		0	INT
026  push_stack 		4	STR
027  add
028  external_call 		0	1
029  add
030  pop_stack 		8	INT
031  set_stack 		0	INT
032  set_stack 		0	INT
033  set_stack 		0	INT
034  push_stack 		4	STR
035  add
036  set_stack 		0	INT
037  set_stack 		3	INT
038  add
039  external_call 		1	2
040  add
041  set_stack 		36	STR
042  external_call 		2	1
043  external_call 		13	2
044  add
045  set_stack 		0	INT
046  set_stack 		0	INT
047  add
048  equal
049  ifn_goto 		054
050  set_stack 		42	STR
051  external_call 		2	1
052  external_call 		6	1
053  clear_stack 		1
054  set_stack 		0	INT
055  set_stack 		60	STR
056  external_call 		2	1
057  add
058  return
059  set_stack 		0	INT
060  return
